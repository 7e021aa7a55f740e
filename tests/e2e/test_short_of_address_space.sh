#!/usr/bin/env bash
# The game under a cap on its address space, from one it cannot start in to one it plays in
# freely, in steps: somewhere between, it plays but no new thread can be made (a thread's
# stack is the largest thing it asks for). At every cap the game either says in one line why
# it cannot start and ends with status 1, or opens its window, plays with its sound device
# (SDL's dummy driver) and, asked to close, ends with status 0: never an abort.
# Usage: test_short_of_address_space.sh BIN (the game folder: quendrel, gfx/, sfx/)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_short_of_address_space.sh BIN}" && pwd)
e2e_check_game "$bin"
title="Varnhold: Quendrel"
e2e_start_desktop

# The game's window, 640 x 480, not the message box of a game that could not start.
game_window() {
  local id
  id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1) && [ -n "$id" ] || return 1
  [ "$(e2e_client_geometry "$id" | cut -d' ' -f3,4)" = "640 480" ]
}
said_why() { grep -q '^quendrel: \(cannot\|out of memory\)' "$e2e_tmp/game.err"; }
settled() { e2e_gone "$e2e_game_pid" || said_why || game_window; }
# Every line the game wrote is one of its own.
own_lines() { ! grep -qv '^quendrel: ' "$e2e_tmp/game.err"; }

played=0
for mebibytes in $(seq 32 8 512); do
  # The cap goes on the game alone, not on this shell.
  mkdir -p "$e2e_tmp/elsewhere"
  (cd "$e2e_tmp/elsewhere" && ulimit -v $((mebibytes * 1024)) && exec env SDL_AUDIODRIVER=dummy "$bin/quendrel") \
    >"$e2e_tmp/game.out" 2>"$e2e_tmp/game.err" &
  e2e_game_pid=$!
  e2e_pids+=("$e2e_game_pid")
  e2e_wait_for 20 settled || e2e_fail "at $mebibytes MiB the game neither showed its window nor ended"
  if said_why || e2e_gone "$e2e_game_pid"; then
    # A message box waits for the player; a close request ends it as it ends the game.
    kill -TERM "$e2e_game_pid" 2>/dev/null || true
    e2e_wait_exit "$e2e_game_pid" 10
    [ "$e2e_status" -eq 1 ] && said_why && own_lines ||
      e2e_fail "at $mebibytes MiB the game ended with status $e2e_status: $(head -c 300 "$e2e_tmp/game.err")"
    e2e_note "$mebibytes MiB: $(grep -m 1 -v 'no sound' "$e2e_tmp/game.err")"
  else
    sleep 0.3
    kill -TERM "$e2e_game_pid" 2>/dev/null || true
    e2e_wait_exit "$e2e_game_pid" 10
    [ "$e2e_status" -eq 0 ] || { [ "$e2e_status" -eq 1 ] && said_why && own_lines; } ||
      e2e_fail "at $mebibytes MiB the game played and then ended with status $e2e_status: $(head -c 300 "$e2e_tmp/game.err")"
    [ "$e2e_status" -ne 0 ] || played=$((played + 1))
  fi
done
[ "$played" -gt 0 ] || e2e_fail "the game played at none of the caps up to 512 MiB"
e2e_note "played and closed with status 0 at $played caps, the rest refused in one line"
