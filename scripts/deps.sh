#!/usr/bin/env bash
# Installs the Debian packages the game, its tools and its tests need, and only those missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang
  libsdl2-dev libpng-dev zlib1g-dev libogg-dev libvorbis-dev libebur128-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb openbox xdotool wmctrl x11-utils imagemagick vorbis-tools
  dpkg-dev desktop-file-utils appstream file libclang-rt-dev
  emscripten node-acorn chromium firefox-esr
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 icoutils unzip
  # other desktops and sound servers: a Wayland compositor (and one that asks windows to
  # close), window decorations on Wayland, an X server with two monitors, PulseAudio, lintian
  weston sway grim libdecor-0-plugin-1-cairo xserver-xorg-core xserver-xorg-video-dummy
  x11-xserver-utils pulseaudio pulseaudio-utils lintian
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# The browser tests run on node and npm: Debian's, unless the machine has its own already.
command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)
[ ${#missing[@]} -eq 0 ] && exit 0

echo "deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  run=(sudo)
else
  echo "deps: these packages are missing; install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -qq || true
"${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
