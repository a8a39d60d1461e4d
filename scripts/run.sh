#!/usr/bin/env bash
# Installs what is needed, builds everything (the sample project included)
# and starts arbou.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
echo
echo "Sample project: $(pwd)/build/sample/Sample_.pjc (open it with File > Open...)"
exec build/bin/arbou "$@"
