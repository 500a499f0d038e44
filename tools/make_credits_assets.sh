#!/usr/bin/env bash
# Remakes the end credits' pages (Credits_1.png to Credits_5.png), the story's banner
# (UI_Banner_BuoyFound.png) and the quest buoy's skins (Buoy_Bands.png, Buoy_Home.png) from
# tools/creditsgen (built first), with their words in the game's font
# (content/Assets/Fonts/TER_____.ttf).
# Usage: tools/make_credits_assets.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target creditsgen
"$build/tools/creditsgen" "$root/content/Assets/Fonts/TER_____.ttf" "$root/content/Assets/Textures"
