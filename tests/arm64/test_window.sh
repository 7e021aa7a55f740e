#!/usr/bin/env bash
# The arm64 game in its window, under qemu-user on an X server with a window manager: it
# opens its 640 x 480 window titled "Varnhold: Quendrel", shows the title picture pixel for
# pixel, and the window manager's close ends it with status 0.
# Usage: test_window.sh ARM64_BUILD
source "$(dirname "$0")/../e2e/lib.sh"
arm64=$(cd "${1:?usage: test_window.sh ARM64_BUILD}" 2>/dev/null && pwd) ||
  { echo "SKIP: no arm64 build at $1 (make arm64; it needs crossbuild-essential-arm64)"; exit 77; }
command -v qemu-aarch64 >/dev/null || { echo "SKIP: qemu-aarch64 is not installed (scripts/deps.sh installs qemu-user)"; exit 77; }
[ -x "$arm64/bin/quendrel" ] || { echo "SKIP: no arm64 game in $arm64/bin (make arm64)"; exit 77; }
file -L "$arm64/bin/quendrel" | grep -q 'ARM aarch64' || e2e_fail "$arm64/bin/quendrel is not an arm64 program"

e2e_start_desktop 1024x768
QUENDREL_E2E_QEMU_ROOT=$arm64/sysroot e2e_start_game "$arm64/bin" SDL_AUDIODRIVER=dummy
window=$(e2e_wait_window "Varnhold: Quendrel" 60)
read -r _ _ width height < <(e2e_client_geometry "$window")
[ "$width x $height" = "640 x 480" ] || e2e_fail "the arm64 game's window is $width x $height"
e2e_wait_for 30 e2e_title_shown "$window" "$arm64/bin/gfx" || e2e_fail "the arm64 game does not show its title"
keep_step "$e2e_tmp/shot.png" arm64-title
wmctrl -i -c "$window"
e2e_wait_exit "$e2e_game_pid" 10
[ "$e2e_status" -eq 0 ] || e2e_fail "the arm64 game ended with status $e2e_status"
e2e_note "the arm64 game under qemu showed its title in a 640 x 480 window and closed with status 0"
