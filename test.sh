#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything and runs every test headless.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build="${BUILD_DIR:-$root/build}"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 300
