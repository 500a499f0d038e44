#!/usr/bin/env bash
# Remakes the story HUD's pictures from tools/storygen (built first), with their words in the
# game's font (content/Assets/Fonts/TER_____.ttf): the narrative box's twelve portraits
# (UI_Portrait_*.png), frame and panel, the quest log's panel, quests, tick and cross, the tool
# tips (ToolTip_*.png, UI_ToolTip*.png) and the quest marker and arrow; tools/storygen/main.cpp
# lists them.
# Usage: tools/make_story_assets.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target storygen
"$build/tools/storygen" "$root/content/Assets/Fonts/TER_____.ttf" "$root/content/Assets/Textures"
