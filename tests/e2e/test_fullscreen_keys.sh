#!/usr/bin/env bash
# F11 and Alt+Enter at the real window: in the window each does what the maximise box does
# (fullscreen, filling the desktop), in fullscreen what Esc does there (back to the 640 x 480
# window); on the board the Enter of Alt+Enter drops no skull, and the game plays on: a
# Return afterwards drops one. Esc in fullscreen gives back the window, and the next Esc on
# the title ends the game with status 0. Every key is typed as a player types it, held a while.
# Usage: test_fullscreen_keys.sh BIN (the game folder: quendrel, or quendrel.exe under Wine)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_fullscreen_keys.sh BIN}" && pwd)
e2e_check_game "$bin"
gfx=$bin/gfx
title="Varnhold: Quendrel"
t=$e2e_tmp

source "$(dirname "$0")/game_round.sh"

e2e_start_desktop 1024x768
e2e_start_game "$bin" SDL_AUDIODRIVER=dummy
window=$(e2e_wait_window "$title")

in_fullscreen() { client_size "1024 x 768"; }
in_window() { client_size "640 x 480"; }

e2e_wait_for 30 title_shown || e2e_fail "the title is not shown"
retries=0
[ -z "${QUENDREL_E2E_WINE:-}" ] || retries=2
open_board "$retries"
e2e_note "the board is shown"

# Each key typed as a player types it (e2e_type): it is still held as the game switches, its
# release goes to the new window, and the next press of it must count all the same. So each
# key goes there and back twice.
for key in F11 alt+Return; do
  for round in 1 2; do
    press "$key"
    e2e_wait_for 10 in_fullscreen || e2e_fail "$key in the window (round $round) does not go fullscreen: client area ${cw:-?} x ${ch:-?}"
    e2e_note "$key in the window: fullscreen, ${cw} x ${ch}"
    # The window the key is typed to now is the fullscreen one.
    e2e_wine_keyed=
    press "$key"
    e2e_wait_for 10 in_window || e2e_fail "$key in fullscreen (round $round) does not give back the window: client area ${cw:-?} x ${ch:-?}"
    e2e_wine_keyed=
    e2e_wait_for 10 board_shown 0 ||
      e2e_fail "after $key there and back the window does not show the board as it was: $(differing "$picture" "$t/board-0.png" "$credits_row") pixels differ"
    shown=$(credits)
    [ "$shown" = 1000 ] || e2e_fail "after $key there and back the board shows '$shown' credits, not 1000: a round was started"
    e2e_note "$key in fullscreen: the window again, the board with 1000 credits"
  done
done

# Return without Alt, after the Alt+Enters: a round on the board, not a switch.
press Return
paid() { look && [ "$(credits)" = 900 ]; }
e2e_wait_for 5 paid || e2e_fail "Return after Alt+Enter there and back drops no skull: the board shows '$(credits)' credits"
e2e_alive "$e2e_game_pid" || e2e_fail "the game ended"
in_window || e2e_fail "Return after Alt+Enter there and back left the window: client area ${cw:-?} x ${ch:-?}"
e2e_note "Return then dropped a skull, in the window"
# Once the round is settled, Esc shows the results and Space the title.
wait_settled
press Escape
e2e_wait_for 5 results_shown || e2e_fail "Esc on the board does not show the results"
press space
e2e_wait_for 5 title_shown || e2e_fail "Space on the results does not bring back the title"

# Esc in fullscreen, held as it is typed, then Esc on the title: the game ends.
press F11
e2e_wait_for 10 in_fullscreen || e2e_fail "F11 on the title does not go fullscreen"
e2e_wine_keyed=
press Escape
e2e_wait_for 10 in_window || e2e_fail "Esc in fullscreen does not give back the window: client area ${cw:-?} x ${ch:-?}"
e2e_wine_keyed=
e2e_wait_for 10 title_shown || e2e_fail "back from fullscreen by Esc, the window does not show the title"
e2e_alive "$e2e_game_pid" || e2e_fail "Esc in fullscreen ended the game"
press_closing Escape
e2e_wait_exit "$e2e_game_pid" 10
[ "$e2e_status" -eq 0 ] || e2e_fail "exit status $e2e_status after Esc on the title, back from fullscreen by Esc"
e2e_note "Esc in fullscreen gave the window, the next Esc on the title ended the game with status 0"
