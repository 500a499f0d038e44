#!/usr/bin/env bash
# Remakes the art of the water, weather, light and icon effects from tools/weathergen (Python's
# standard library) and tools/ddswrite (built first):
#   content/Assets/Textures/BowSplash.png ... StormClouds.png   the sprites and textures (the list
#                                                                is in make_weather_assets.py)
#   content/Assets/Textures/StormSky.dds                        the storm's sky cube (with mips)
# and the storm's sounds with sox (tools/soundgen/make_storm_sounds.sh).
# Usage: tools/make_weather_assets.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target ddswrite
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$root/tools/weathergen/make_weather_assets.py" "$root/content/Assets" "$work"
"$build/tools/ddswrite" cube "$root/content/Assets/Textures/StormSky.dds" \
  "$work/StormSky_px.tga" "$work/StormSky_nx.tga" "$work/StormSky_py.tga" \
  "$work/StormSky_ny.tga" "$work/StormSky_pz.tga" "$work/StormSky_nz.tga"
"$root/tools/soundgen/make_storm_sounds.sh"
