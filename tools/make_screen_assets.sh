#!/usr/bin/env bash
# Remakes the textures of the logo, title and loading screens from tools/screengen (built first),
# with their words in the game's font (content/Assets/Fonts/TER_____.ttf):
#   content/Assets/Textures/blackpixel.png, LogoBackdrop.png, StudioLogo.png, StudioLogo_glow.png,
#   TitleBackdrop.png, TitleText.png, LoadingBackdrop.png, LoadingText.png, Icon_NowLoading.png,
#   and the mouse menu's banners, buttons, panels, tick boxes and pictures (banner_*.png, UI_*.png
#   but the cursor; see tools/screengen/main.cpp for the list)
# and the pad-and-keyboard main menu's pictures and those of the screens it shares with the pause
# menu: the MM_*.png and CM_*.png files, and the pause menu's PM_*.png (tools/screengen/main.cpp lists them).
# Usage: tools/make_screen_assets.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target screengen
"$build/tools/screengen" "$root/content/Assets/Fonts/TER_____.ttf" "$root/content/Assets/Textures"
