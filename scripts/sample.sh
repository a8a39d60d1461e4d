#!/usr/bin/env bash
# Installs what is needed, builds the program, the checker and the sample
# project (not the tests or benchmarks).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
ARBOU_BUILD_TARGETS="arbou Sysvet sample_project" scripts/build.sh
echo
echo "Sample project: $(pwd)/build/sample/Sample_.pjc"
