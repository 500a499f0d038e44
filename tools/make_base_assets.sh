#!/usr/bin/env bash
# Remakes the base assets the engine loads by name, from the tools in tools/ (built first):
#   content/Assets/Textures/notexture.dds        ddswrite checker (magenta and black, with mips)
#   content/Assets/Textures/UI_Default_Cursor.png cursorgen
#   content/Assets/Models/Primitives.obj, .mtl   objwrite primitives
#   content/Assets/Fonts/TER_____.ttf            DejaVu Sans (fonts-dejavu-core), with its licence
# Usage: tools/make_base_assets.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target ddswrite objwrite cursorgen
assets="$root/content/Assets"
mkdir -p "$assets/Textures" "$assets/Models" "$assets/Fonts"
"$build/tools/ddswrite" checker "$assets/Textures/notexture.dds" 64 8
"$build/tools/cursorgen" "$assets/Textures/UI_Default_Cursor.png"
"$build/tools/objwrite" primitives "$assets/Models"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$assets/Fonts/TER_____.ttf"
cp /usr/share/doc/fonts-dejavu-core/copyright "$assets/Fonts/TER_____.LICENSE.txt"
