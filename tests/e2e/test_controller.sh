#!/usr/bin/env bash
# The game played by controllers alone at the real window under X with a window manager,
# through SDL's virtual controllers (tests/tools/pad_game): a whole game with a controller
# plugged in before the start (A opens the board, Start drops, the d-pad moves, B leaves);
# then a second game where controllers come and go: one plugged in on the title, one pulled
# out while it holds the d-pad (its Right goes up with it: the next Right moves again), and
# the stick, which holds past half its range and lets go only under a quarter.
# Usage: test_controller.sh BIN (the game folder with gfx/ and sfx/; pad_game in ../tests)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_controller.sh BIN}" && pwd)
pad_game=$bin/../tests/pad_game
[ -x "$pad_game" ] || e2e_fail "no pad_game at $pad_game"
gfx=$bin/gfx
title="Varnhold: Quendrel"
t=$e2e_tmp

# The tool runs from a game folder of its own, as the game does.
mkdir -p "$t/game"
cp "$pad_game" "$t/game/"
ln -s "$bin/gfx" "$t/game/gfx"
ln -s "$bin/sfx" "$t/game/sfx"

source "$(dirname "$0")/game_round.sh"

e2e_start_desktop 1024x768

# start_pad_game [--plugged]: the game, its orders written to descriptor 5.
start_pad_game() {
  rm -f "$t/orders"
  mkfifo "$t/orders"
  (cd "$t/game" && exec env SDL_AUDIODRIVER=dummy ./pad_game "$@" <"$t/orders") \
    >"$t/game.out" 2>"$t/game.err" &
  e2e_game_pid=$!
  e2e_pids+=("$e2e_game_pid")
  exec 5>"$t/orders"
  window=$(e2e_wait_window "$title")
  # Controllers reach only a game whose window has the focus.
  xdotool windowactivate --sync "$window" 2>/dev/null || true
}
order() { echo "$*" >&5; }


# ---- A whole game with the controller plugged in from the start ---------------------------
pad=1
press() {
  local button
  case "$1" in
    space) button=a ;;
    Return) button=start ;;
    Right) button=right ;;
    Left) button=left ;;
    Escape) button=b ;;
    *) e2e_fail "no control for the key $1" ;;
  esac
  order down "$pad" "$button"
  order up "$pad" "$button"
}
press_closing() { press "$@" 2>/dev/null || true; }

start_pad_game --plugged
play_a_game
exec 5>&-
e2e_note "a whole game played by the controller plugged in before the start"

# ---- Controllers that come and go -----------------------------------------------------------
start_pad_game
e2e_wait_for 10 title_shown || e2e_fail "the title is not shown in the second game"
order plug
pad=1
open_board 0
e2e_note "a controller plugged in on the title opens the board"

order plug
order down 2 right
e2e_wait_for 5 board_shown 1 || e2e_fail "a second controller's Right does not move the ring to cup 1"
order unplug 2
order plug
order down 3 right
order up 3 right
e2e_wait_for 5 board_shown 2 ||
  e2e_fail "after a controller was pulled out holding Right, the next Right does not move the ring (cup 2 expected)"
e2e_note "a controller pulled out while holding Right let go of it"

# The stick: past half holds Left once; between a quarter and half it stays held; under a
# quarter it lets go, and the next push moves again.
order stick 3 -20000
e2e_wait_for 5 board_shown 1 || e2e_fail "the stick pushed left past half does not move the ring"
order stick 3 -10000
order stick 3 -20000
sleep 0.5
board_shown 1 || e2e_fail "the stick moved the ring again without coming back under a quarter"
order stick 3 -5000
order stick 3 -20000
e2e_wait_for 5 board_shown 0 || e2e_fail "the stick let back under a quarter and pushed again does not move the ring"
order stick 3 0
e2e_note "the stick holds past half and lets go under a quarter"

pad=3
press Escape
e2e_wait_for 5 results_shown || e2e_fail "B on the board does not show the results"
order down 3 back
order up 3 back
e2e_wait_for 5 title_shown || e2e_fail "Back on the results does not bring back the title"
press_closing Escape
e2e_wait_exit "$e2e_game_pid" 5
[ "$e2e_status" -eq 0 ] || e2e_fail "exit status $e2e_status after B on the title"
e2e_note "B and Back left the board, the results and the title; the game ended with status 0"

# ---- A joystick SDL does not know, mapped by a gamecontrollerdb.txt beside the program -------
start_pad_game --plugged-joystick
e2e_wait_for 10 title_shown || e2e_fail "the title is not shown in the third game"
order down 1 b3
order up 1 b3
e2e_wait_for 5 board_shown 0 || e2e_fail "button 3 of a joystick mapped as A by gamecontrollerdb.txt does not open the board"
order down 1 b7
order up 1 b7
e2e_wait_for 5 board_shown 1 || e2e_fail "button 7 of the mapped joystick (the d-pad's right) does not move the ring"
exec 5>&-
kill -TERM "$e2e_game_pid"
e2e_wait_exit "$e2e_game_pid" 5
e2e_note "a joystick mapped by gamecontrollerdb.txt beside the program plays as a controller"

# ---- A mappings file that cannot be read: a line that says so, and the game plays on -------
rm -f "$t/game/gamecontrollerdb.txt"
mkdir "$t/game/gamecontrollerdb.txt"
start_pad_game --plugged
e2e_wait_for 10 title_shown || e2e_fail "the title is not shown with an unreadable gamecontrollerdb.txt"
grep -q "quendrel: cannot read the controller mappings in .*gamecontrollerdb.txt: not a file" "$t/game.err" ||
  e2e_fail "no line names the unreadable gamecontrollerdb.txt: $(cat "$t/game.err")"
pad=1
open_board 0
exec 5>&-
kill -TERM "$e2e_game_pid"
e2e_wait_exit "$e2e_game_pid" 5
e2e_note "an unreadable gamecontrollerdb.txt is named on standard error, and SDL's own mappings play on"
