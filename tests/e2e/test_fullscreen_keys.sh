#!/usr/bin/env bash
# F11 and Alt+Enter at the real window: in the window each does what the maximise box does
# (fullscreen, filling the desktop), in fullscreen what Esc does there (back to the 640 x 480
# window); on the board the Enter of Alt+Enter drops no skull, and the game plays on.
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

client_size() {
  local id
  id=$(e2e_game_window) && [ -n "$id" ] || return 1
  window=$id
  read -r cx cy cw ch < <(e2e_client_geometry "$window")
  [ "$cw x $ch" = "$1" ]
}
in_fullscreen() { client_size "1024 x 768"; }
in_window() { client_size "640 x 480"; }

e2e_wait_for 30 title_shown || e2e_fail "the title is not shown"
retries=0
[ -z "${QUENDREL_E2E_WINE:-}" ] || retries=15
open_board "$retries"
e2e_note "the board is shown"

# Typed at the keyboard, as a player does, into the window with the focus: the key's release
# then goes wherever the focus has gone meanwhile (the new window), as it does on a desktop.
switch() {
  if [ -n "${QUENDREL_E2E_WINE:-}" ]; then
    e2e_key "$window" "$1"
  else
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    xdotool key "$1"
  fi
}
for key in F11 alt+Return; do
  switch "$key"
  e2e_wait_for 10 in_fullscreen || e2e_fail "$key in the window does not go fullscreen: client area ${cw:-?} x ${ch:-?}"
  e2e_note "$key in the window: fullscreen, ${cw} x ${ch}"
  # The window the key is typed to now is the fullscreen one.
  e2e_wine_keyed=
  switch "$key"
  e2e_wait_for 10 in_window || e2e_fail "$key in fullscreen does not give back the window: client area ${cw:-?} x ${ch:-?}"
  e2e_wine_keyed=
  e2e_wait_for 10 board_shown 0 ||
    e2e_fail "after $key there and back the window does not show the board as it was: $(differing "$picture" "$t/board-0.png" "$credits_row") pixels differ"
  shown=$(credits)
  [ "$shown" = 1000 ] || e2e_fail "after $key there and back the board shows '$shown' credits, not 1000: a round was started"
  e2e_note "$key in fullscreen: the window again, the board with 1000 credits"
done

e2e_alive "$e2e_game_pid" || e2e_fail "the game ended"
# A close request: SIGTERM to the game, the close box under Wine.
if [ -n "${QUENDREL_E2E_WINE:-}" ]; then wmctrl -i -c "$window"; else kill -TERM "$e2e_game_pid"; fi
e2e_wait_exit "$e2e_game_pid" 10
[ "$e2e_status" -eq 0 ] || e2e_fail "exit status $e2e_status after a close request"
