#!/usr/bin/env bash
# Installs what is needed, builds everything and makes the sample project.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
echo
echo "Sample project: $(pwd)/build/sample/Sample_.pjc"
