#!/usr/bin/env bash
# The whole game in its window for the sanitizer build (scripts/sanitized-tests.sh): the
# title, F1 to the smooth pictures and back, maximised to fullscreen and Esc back to the
# window, one round on the board, the results, the title again, and the close box, which
# ends the game with status 0. Any report of the sanitizers is the caller's to find.
# Usage: window_round.sh BIN (the game folder: quendrel, gfx/, sfx/)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: window_round.sh BIN}" && pwd)
e2e_check_game "$bin"
gfx=$bin/gfx
title="Varnhold: Quendrel"
t=$e2e_tmp

source "$(dirname "$0")/game_round.sh"

e2e_start_desktop 1024x768
e2e_start_game "$bin" SDL_AUDIODRIVER=dummy
window=$(e2e_wait_window "$title" 60)

fullscreen() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN; }
fullscreen_now() { local id; id=$(e2e_game_window) && [ -n "$id" ] && fullscreen "$id" && window=$id; }
windowed_now() {
  local id
  id=$(e2e_game_window) && [ -n "$id" ] && ! fullscreen "$id" || return 1
  window=$id
  [ "$(e2e_client_geometry "$window" | cut -d' ' -f3,4)" = "640 480" ]
}

e2e_wait_for 20 title_shown || e2e_fail "the title picture is not shown"
e2e_note "the title is shown"

press F1
smooth_title() { look && ! shows "$picture" "$t/title-2x.png" "${title_glints[@]}"; }
e2e_wait_for 10 smooth_title || e2e_fail "F1 does not change the title to its smooth pictures"
press F1
e2e_wait_for 10 title_shown || e2e_fail "F1 again does not bring back the crisp title"
e2e_note "F1 and back"

wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
e2e_wait_for 20 fullscreen_now || e2e_fail "maximised, the game does not go fullscreen"
sleep 0.5
press Escape
e2e_wait_for 20 windowed_now || e2e_fail "Esc in fullscreen does not bring the window back"
e2e_wait_for 20 title_shown || e2e_fail "back in the window, the title is not shown"
e2e_note "fullscreen and back"

open_board 0
press Return
skull_falling() { look && ! shows "$picture" "$t/board-0.png" "$credits_row"; }
e2e_wait_for 10 skull_falling || e2e_fail "Return on the board drops no skull"
wait_settled
press Right
e2e_wait_for 10 board_shown 1 || e2e_fail "Right on the settled board does not move the ring"
press Escape
e2e_wait_for 10 results_shown || e2e_fail "Esc on the board does not show the results"
press space
e2e_wait_for 10 title_shown || e2e_fail "Space on the results does not bring back the title"
e2e_note "a round, its results and the title again"

wmctrl -i -c "$window"
e2e_wait_exit "$e2e_game_pid" 30
[ "$e2e_status" -eq 0 ] || e2e_fail "exit status $e2e_status after the close box"
e2e_note "the close box ended the game with status 0"
