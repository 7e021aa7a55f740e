#!/usr/bin/env bash
# The windowed game started or ended the hard way: with its standard streams closed, with
# no one left to read its standard error, and with its X server gone from under it. Each
# time it ends with its own status and one line of its own, never by a signal.
# Usage: test_streams_and_signals.sh BIN (the game folder: quendrel, gfx/, sfx/)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_streams_and_signals.sh BIN}" && pwd)
[ -x "$bin/quendrel" ] || e2e_fail "no game at $bin/quendrel"

# A copy of the game whose skull picture is cut short: start-up stops with one line.
damaged="$e2e_tmp/damaged"
mkdir -p "$damaged"
cp "$bin/quendrel" "$damaged/"
cp -r "$bin/gfx" "$bin/sfx" "$damaged/"
head -c 100 "$bin/gfx/skull.png" >"$damaged/gfx/skull.png"

# Standard input, output and error closed by whoever started the game: while it runs, each of
# the three numbers is open on /dev/null, not on whatever file or socket came next.
mkdir -p "$e2e_tmp/elsewhere"
(cd "$e2e_tmp/elsewhere" && exec env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  "$bin/quendrel" <&- >&- 2>&-) &
e2e_game_pid=$!
e2e_pids+=("$e2e_game_pid")
sleep 1.5
e2e_alive "$e2e_game_pid" || e2e_fail "the game with its streams closed did not keep running"
for stream in 0 1 2; do
  target=$(readlink "/proc/$e2e_game_pid/fd/$stream" || echo "closed")
  [ "$target" = /dev/null ] || e2e_fail "standard stream $stream is $target, not /dev/null"
done
kill -TERM "$e2e_game_pid"
e2e_wait_exit "$e2e_game_pid" 2
[ "$e2e_status" -eq 0 ] || e2e_fail "the game with its streams closed ended with status $e2e_status"
e2e_note "streams closed at start: 0, 1 and 2 on /dev/null, exit status 0"

# The same with a damaged picture: the message goes nowhere, the status is still 1.
(cd "$e2e_tmp/elsewhere" && exec env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$damaged/quendrel" <&- >&- 2>&-) &
e2e_game_pid=$!
e2e_pids+=("$e2e_game_pid")
e2e_wait_exit "$e2e_game_pid" 30
[ "$e2e_status" -eq 1 ] || e2e_fail "a damaged picture with the streams closed: exit status $e2e_status"
e2e_note "streams closed, damaged picture: exit status 1"

# Standard error is a pipe whose reader has gone: writing the message fails, and the game
# still ends with status 1 rather than by SIGPIPE.
exec {gone}> >(exit 0)
reader=$!
wait "$reader" 2>/dev/null || true
(cd "$e2e_tmp/elsewhere" && exec env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$damaged/quendrel" 2>&"$gone") &
e2e_game_pid=$!
e2e_pids+=("$e2e_game_pid")
e2e_wait_exit "$e2e_game_pid" 30
exec {gone}>&-
[ "$e2e_status" -eq 1 ] || e2e_fail "standard error with no reader: exit status $e2e_status, not 1"
e2e_note "standard error with no reader: exit status 1"

# The X server goes away while the game plays: the game says so in its own words, once, and
# ends with status 1.
e2e_start_desktop 1024x768
xvfb_pid=${e2e_pids[-2]}
e2e_start_game "$bin" SDL_AUDIODRIVER=dummy
e2e_wait_window "Varnhold: Quendrel" >/dev/null
sleep 0.5
kill -TERM "$xvfb_pid"
e2e_wait_exit "$e2e_game_pid" 5
[ "$e2e_status" -eq 1 ] || e2e_fail "the X server went away: exit status $e2e_status, not 1"
mapfile -t lines <"$e2e_tmp/game.err"
[ "${#lines[@]}" -eq 1 ] && [[ ${lines[0]} == "quendrel: lost the display: the X server :"* ]] ||
  e2e_fail "the X server went away: standard error is not one line 'quendrel: lost the display: …'"
e2e_note "X server gone: '${lines[0]}', exit status 1"
