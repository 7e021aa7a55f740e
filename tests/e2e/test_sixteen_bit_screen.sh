#!/usr/bin/env bash
# The game on an X screen of 16 bits a pixel, whose window pixels keep no byte for each
# colour: the frame is drawn into pixels of the game's own and turned into the window's as
# it is handed over. The window must show the title as on any other screen, to the colours
# that 16 bits keep (glints may sparkle over a few spots of it).
# Usage: test_sixteen_bit_screen.sh BIN (the game folder)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_sixteen_bit_screen.sh BIN}" && pwd)
e2e_check_game "$bin"
[ -z "${QUENDREL_E2E_WINE:-}" ] || { echo "SKIP: Wine draws through its own pixels"; exit 77; }
gfx=$bin/gfx
title="Varnhold: Quendrel"
t=$e2e_tmp

convert -size 640x480 xc:black \
  \( "$gfx/title.png" -alpha off -fill black -opaque '#ff00ff' -sample 200% \) -geometry +64+16 -composite \
  "$t/title-frame.png"

# The X server of 16 bits (e2e_start_xserver gives 24), without a window manager: the game
# places its window in the middle of the screen itself.
Xvfb -displayfd 3 -screen 0 800x600x16 -nolisten tcp -noreset 3>"$t/display" >"$t/xvfb.log" 2>&1 &
e2e_pids+=($!)
e2e_wait_for 10 grep -q '[0-9]' "$t/display" || e2e_fail "Xvfb did not start: $(cat "$t/xvfb.log")"
export DISPLAY=":$(tr -dc '0-9' <"$t/display")"
[ "$(xdpyinfo | awk '/depth of root window/ { print $5 }')" = 16 ] || e2e_fail "the X screen is not of 16 bits"

e2e_start_game "$bin" SDL_AUDIODRIVER=dummy
window=$(e2e_wait_window "$title")
read -r cx cy cw ch < <(e2e_client_geometry "$window")
[ "$cw $ch" = "640 480" ] || e2e_fail "the window is $cw x $ch, not 640 x 480"

# Pixels off by more than 16 bits round a colour by, outside the glints.
differing() {
  compare -metric AE -fuzz 6% "$1" "$2" null: 2>&1 | awk '{ printf "%d", $1 }'
}
shows_title() {
  e2e_screenshot "$t/screen.png"
  convert "$t/screen.png" -crop "640x480+$cx+$cy" +repage -alpha off "$t/client.png"
  # Six glints of 32 x 32 screen pixels at most: 6144 pixels.
  [ "$(differing "$t/client.png" "$t/title-frame.png")" -le 6144 ]
}
e2e_wait_for 20 shows_title ||
  e2e_fail "the window does not show the title: $(differing "$t/client.png" "$t/title-frame.png") pixels differ"
e2e_note "the title on a screen of 16 bits: $(differing "$t/client.png" "$t/title-frame.png") pixels off"
