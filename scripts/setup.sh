#!/usr/bin/env bash
# Installs whatever Debian packages the build, the game and the tests need and are missing.
# A machine that has them all is left alone.
set -euo pipefail

# libbullet-dev is for the benchmarks alone (their yardstick for the collision pass).
TW_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev
  libsdl2-dev libepoxy-dev libfreetype-dev libopenal-dev libsndfile1-dev libstb-dev
  libassimp-dev zlib1g-dev libx11-dev libxext-dev xvfb glslang-tools
  evilwm xdotool x11-utils xfonts-base
  libgl1-mesa-dri libegl1 libegl-mesa0 libopenal1
  clang-16 libclang-rt-16-dev llvm-16
)

missing=()
for p in "${TW_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" = 0 ]; then SUDO=; else SUDO=sudo; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
