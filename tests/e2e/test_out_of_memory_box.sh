#!/usr/bin/env bash
# Memory that runs out once the window is open (under a cap on the game's address space the
# title music's decoding finds none left after the first frame): the message box shows over
# the game's window, and the player answers it with Return. The game then ends with status 1
# and the one line of its cause on standard error, and nothing after it: the box talked to
# the X server on a connection of its own, never on the game's.
# Usage: test_out_of_memory_box.sh BIN (the game folder: quendrel, gfx/, sfx/)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_out_of_memory_box.sh BIN}" && pwd)
e2e_check_game "$bin"
title="Varnhold: Quendrel"
e2e_start_desktop

start_capped() {
  mkdir -p "$e2e_tmp/elsewhere"
  (cd "$e2e_tmp/elsewhere" && ulimit -v $(($1 * 1024)) && exec env SDL_AUDIODRIVER=dummy "$bin/quendrel") \
    >"$e2e_tmp/game.out" 2>"$e2e_tmp/game.err" &
  e2e_game_pid=$!
  e2e_pids+=("$e2e_game_pid")
}
# The windows titled as the game: its own of 640 x 480, and the box, of another size.
titled() { wmctrl -l | awk -v t="$title" 'substr($0, length($0) - length(t) + 1) == t { print $1 }'; }
sized() { [ "$(e2e_client_geometry "$1" | cut -d' ' -f3,4)" = "640 480" ]; }
game_window= box=
look() {
  game_window= box=
  local id
  for id in $(titled); do
    if sized "$id"; then game_window=$id; else box=$id; fi
  done
}
both_shown() { look; [ -n "$game_window" ] && [ -n "$box" ]; }
opened() { e2e_gone "$e2e_game_pid" || { look; [ -n "$game_window" ] || [ -n "$box" ]; }; }

# The least cap at which the window opens and the box follows it, probed upwards.
found=
for mebibytes in $(seq 40 4 200); do
  start_capped "$mebibytes"
  # The box comes within moments of the window's first frame, or not at all.
  e2e_wait_for 10 opened || true
  e2e_wait_for 3 both_shown || true
  if e2e_alive "$e2e_game_pid" && both_shown && grep -q '^quendrel: out of memory' "$e2e_tmp/game.err"; then
    found=$mebibytes
    break
  fi
  kill -TERM "$e2e_game_pid" 2>/dev/null || true
  e2e_wait_exit "$e2e_game_pid" 10
done
[ -n "$found" ] || e2e_fail "at no cap from 40 to 200 MiB did memory run out with the window open"
cause=$(cat "$e2e_tmp/game.err")
e2e_note "$found MiB: the window opened, then '$cause' in a box over it"
e2e_screenshot "$e2e_tmp/box.png"
keep_step "$e2e_tmp/box.png" out-of-memory-box

# The player brings the box forward and presses Return, as people press it.
wmctrl -i -a "$box"
box_has_focus() { [ "$(printf '0x%08x' "$(xdotool getactivewindow 2>/dev/null)")" = "$box" ]; }
e2e_wait_for 10 box_has_focus || e2e_fail "the message box did not take the focus"
xdotool keydown Return
sleep 0.12
xdotool keyup Return
e2e_wait_exit "$e2e_game_pid" 10
[ "$e2e_status" -eq 1 ] || e2e_fail "after Return on the box the game ended with status $e2e_status, not 1"
[ "$(cat "$e2e_tmp/game.err")" = "$cause" ] ||
  e2e_fail "after Return on the box standard error is not the one line '$cause'"
e2e_note "Return on the box: status 1, standard error the one line '$cause'"
