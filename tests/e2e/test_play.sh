#!/usr/bin/env bash
# A whole game at the real window under X with a window manager: Space on the title opens
# the board with 1000 credits, Return drops the skull and pays 100, the landing leaves 900
# credits after a loss or 1290 after a win; Esc shows the results of that one round, Space
# brings back the title, and Esc on the title ends the game with status 0 (game_round.sh).
# Usage: test_play.sh BIN (the game folder: quendrel, or quendrel.exe under Wine; gfx/, sfx/)
# With QUENDREL_E2E_SHOTS set to a folder, the picture of every step is copied there.
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_play.sh BIN}" && pwd)
e2e_check_game "$bin"
gfx=$bin/gfx
for picture in title play cups ring font end; do
  [ -f "$gfx/$picture.png" ] || e2e_fail "no picture at $gfx/$picture.png"
done
title="Varnhold: Quendrel"
t=$e2e_tmp

source "$(dirname "$0")/game_round.sh"

# ---- Looking at the window ------------------------------------------------------------------
e2e_start_desktop 1024x768
e2e_start_game "$bin" SDL_AUDIODRIVER=dummy
window=$(e2e_wait_window "$title")
read -r cx cy width height < <(e2e_client_geometry "$window")
if [ "$width" != 640 ] || [ "$height" != 480 ]; then
  e2e_fail "client area is ${width} x ${height}, not 640 x 480"
fi

play_a_game
