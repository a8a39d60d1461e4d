#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test; then the
# xBase engine's tests again under AddressSanitizer and UBSan. Each phase
# ends with a line giving its wall time.
set -euo pipefail
cd "$(dirname "$0")/.."
phase_start=$SECONDS
phase() {
  echo "== $1: $((SECONDS - phase_start)) s"
  phase_start=$SECONDS
}
scripts/install-deps.sh
phase "packages"
source scripts/ccache-env.sh
scripts/build.sh
phase "build"
jobs=$(nproc 2>/dev/null || echo 2)
(cd build && ctest --output-on-failure -j "$jobs" --timeout 600)
phase "tests"

# Sanitizer run: the same sources in build-asan; only the two test programs
# it runs are built (the engine's and the image header readers', with what
# they link), and only the engine's and the header readers' tests run.
# Line tables (-g1) are all a sanitizer report needs; the few unity batches
# compile faster without precompiled headers than with them.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DARBOU_BUILD_BENCH=OFF -DARBOU_PCH=OFF \
  -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DCMAKE_CXX_FLAGS="-O1 -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer -fno-sanitize-recover=undefined,float-cast-overflow" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-asan -j "$jobs" --target platform_xbase_tests platform_image_tests
phase "sanitizer build"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs" --timeout 600 -R '^(Xb|Cdx|ImageHeaderReader)')
phase "sanitizer tests"
