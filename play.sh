#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the game and runs it from its working folder.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" tidewrights
build="${BUILD_DIR:-$root/build}"
cd "$build/run"
exec ./tidewrights
