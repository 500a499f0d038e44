#!/usr/bin/env bash
# Remakes the sea's and the sky's textures from tools/seagen (built first) and tools/ddswrite:
#   content/Assets/Textures/WaterNormal1.tga, WaterNormal2.tga   the two normal-map layers
#   content/Assets/Textures/WaterFoam.tga, WaterDiffuse.tga      foam and the sea's tint
#   content/Assets/Textures/SkyCube.dds                          the sky cube map (with mips)
# Usage: tools/make_sea_assets.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target seagen ddswrite
textures="$root/content/Assets/Textures"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/tools/seagen" "$work"
cp "$work"/WaterNormal1.tga "$work"/WaterNormal2.tga "$work"/WaterFoam.tga "$work"/WaterDiffuse.tga "$textures/"
"$build/tools/ddswrite" cube "$textures/SkyCube.dds" \
  "$work/Sky_px.tga" "$work/Sky_nx.tga" "$work/Sky_py.tga" "$work/Sky_ny.tga" "$work/Sky_pz.tga" "$work/Sky_nz.tga"
