#!/usr/bin/env bash
# Configures and builds into BUILD_DIR (default build/): every target, or the targets named as
# arguments. TW_SANITIZE=1 builds with ASan and UBSan; BUILD_TYPE picks the configuration.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
sanitize=OFF
[ "${TW_SANITIZE:-0}" = 1 ] && sanitize=ON
cmake -S "$root" -B "$build" -G Ninja -DTW_SANITIZE=$sanitize -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
