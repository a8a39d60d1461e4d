#!/usr/bin/env bash
# Configures and builds into build/ (Ninja, Release: -O2 without debug
# information; -DCMAKE_BUILD_TYPE=RelWithDebInfo adds it). Arguments go to
# the configure step; ARBOU_BUILD_TARGETS, when set, names the only targets
# to build (the default builds everything).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ccache-env.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
jobs=$(nproc 2>/dev/null || echo 2)
targets=()
if [ -n "${ARBOU_BUILD_TARGETS:-}" ]; then
  read -r -a names <<<"$ARBOU_BUILD_TARGETS"
  targets=(--target "${names[@]}")
fi
cmake --build build -j "$jobs" "${targets[@]}"
