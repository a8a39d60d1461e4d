#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test; then the
# xBase engine's tests again under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
source scripts/ccache-env.sh
scripts/build.sh
jobs=$(nproc 2>/dev/null || echo 2)
(cd build && ctest --output-on-failure -j "$jobs" --timeout 600)

# Sanitizer run: the same sources in build-asan, only the engine's test
# programs and the image header readers' (and what they link) built and run.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DARBOU_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-O1 -g -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer -fno-sanitize-recover=undefined,float-cast-overflow" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
asan_targets="$(sed -n 's/^build \(bin\/platform_xbase_[A-Za-z0-9_]*\): .*/\1/p' build-asan/build.ninja)
bin/platform_image_CImageInfoTest"
cmake --build build-asan -j "$jobs" --target ${asan_targets//bin\//}
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs" --timeout 600 -R '^(Xb|Cdx|ImageHeaderReader)')
