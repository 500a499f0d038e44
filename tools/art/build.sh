#!/usr/bin/env bash
# Regenerates every model, texture and sound of the art pipeline into content/Assets (the outputs
# are committed, so neither the build, the tests nor CI need Blender or sox):
#   Textures/Palette.png, StunPatch.png       palette.py, textures.py
#   Models/*.obj, *.fbx and Models/Models.txt  one script per family of models (below); Models.txt
#                                              lists each model's budget class and parts for the
#                                              content test (tests/game/ContentModels_test.cpp)
#   Textures/WaterFoam.tga (and the sea's)     tools/make_sea_assets.sh (seagen)
#   Sounds/ (the fights' and levels' sounds)   tools/soundgen/make_action_sounds.sh (sox)
# Needs Debian's blender (3.4) and sox; the sea's textures need the project built (BUILD_DIR).
# Python's string hashing is fixed, so Blender's FBX writer numbers its objects the same way each
# run and an unchanged model is written byte for byte as before.
# Usage: tools/art/build.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
export PYTHONHASHSEED=0

run() {
  echo "== $1"
  local log
  log="$(mktemp)"
  if ! blender -b --factory-startup --python "$root/tools/art/$1" >"$log" 2>&1 || grep -q "Traceback" "$log"; then
    cat "$log" >&2
    rm -f "$log"
    echo "tools/art/$1 failed" >&2
    exit 1
  fi
  grep -E "triangles|written" "$log" || true
  rm -f "$log"
}

run palette.py
run textures.py
run player_ship.py
run flag.py
run crew.py
run enemies.py
run boss.py
run hazards.py
run scenery.py
run sailors.py
run seamarks.py
"$root/tools/make_sea_assets.sh" "$build"
"$root/tools/soundgen/make_action_sounds.sh"
