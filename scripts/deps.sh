#!/usr/bin/env bash
# scripts/deps.sh [play|test]
#
# Installs the Debian packages that are missing, and only those, from one of two sets:
#   play  what building and playing the game need: `make run` and `make package`
#   test  that, and what the tests, the benchmarks and the cross builds add: `make test`,
#         `make web`, `make windows` and the rest (the default)
# As root it installs them with apt-get, through sudo where sudo may be used; otherwise it
# installs nothing and prints the one command that would.
set -euo pipefail

set_name=${1:-test}

play_packages=(
  build-essential cmake pkg-config
  libsdl2-dev libpng-dev zlib1g-dev libogg-dev libvorbis-dev libebur128-dev
  # the window's title bar and close box on Wayland; the Debian package (make package)
  libdecor-0-plugin-1-cairo dpkg-dev file
)
test_packages=(
  clang libgtest-dev libgmock-dev libbenchmark-dev
  xvfb openbox xdotool wmctrl x11-utils imagemagick vorbis-tools
  desktop-file-utils appstream libclang-rt-dev
  emscripten node-acorn chromium firefox-esr
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 icoutils unzip zip
  # other desktops and sound servers: a Wayland compositor (and one that asks windows to
  # close), window decorations on Wayland, an X server with two monitors, PulseAudio, lintian
  weston sway grim xserver-xorg-core xserver-xorg-video-dummy
  x11-xserver-utils pulseaudio pulseaudio-utils lintian
  # GNOME's compositor (and the session bus it needs) and the other window managers that
  # players have: each draws its own frame, buttons and fullscreen
  mutter dbus-daemon xfwm4 icewm fluxbox
  # the arm64 build (make arm64) and qemu-user, which runs it
  crossbuild-essential-arm64 qemu-user
)

case "$set_name" in
  play) packages=("${play_packages[@]}") ;;
  test) packages=("${play_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [play|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# The browser tests run on node and npm: Debian's, unless the machine has its own already.
if [ "$set_name" = test ] && ! { command -v node && command -v npm; } >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi
[ ${#missing[@]} -eq 0 ] && exit 0

install=(apt-get install -y -qq --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || [ -t 0 ]; }; then
  # sudo asks for the password on the terminal where it needs one.
  run=(sudo)
else
  {
    echo "deps: nothing was installed: $(id -un) is not root and cannot use sudo here."
    echo "deps: the game needs ${#missing[@]} more Debian package(s); as root, run:"
    if command -v sudo >/dev/null 2>&1; then
      echo "  sudo apt-get install --no-install-recommends ${missing[*]}"
    else
      echo "  su -c 'apt-get install --no-install-recommends ${missing[*]}'"
    fi
  } >&2
  exit 1
fi
echo "deps: installing ${missing[*]}"
"${run[@]}" apt-get update -qq || true
"${run[@]}" env DEBIAN_FRONTEND=noninteractive "${install[@]}" ||
  { echo "deps: apt-get could not install ${missing[*]}" >&2; exit 1; }
