#!/usr/bin/env bash
# A display that cannot be opened is named with its real cause, in one line and status 1:
# no free file descriptor (ulimit -n 5 beside a running X server), a refused connection (the
# socket of a server that was killed; a server that wants an authorisation the game lacks),
# no such display (a number no server has).
# Usage: test_display_causes.sh BIN (the game folder: quendrel, gfx/, sfx/)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_display_causes.sh BIN}" && pwd)
[ -x "$bin/quendrel" ] || e2e_fail "no game at $bin/quendrel"
t=$e2e_tmp

# expect_cause WORDS [files N] NAME=VALUE...: the game, with at most N files open, ends with
# status 1 and its last line says it cannot open a display, and WORDS.
expect_cause() {
  local words=$1 files=1024
  shift
  if [ "$1" = files ]; then files=$2; shift 2; fi
  local status=0
  (cd "$t" && ulimit -n "$files" && exec env SDL_AUDIODRIVER=dummy "$@" timeout 20 "$bin/quendrel") \
    >"$t/game.out" 2>"$t/game.err" || status=$?
  [ "$status" -eq 1 ] || e2e_fail "$words: status $status, not 1: $(cat "$t/game.err")"
  # Xlib may say a word of its own as well, each time video is tried.
  [ "$(grep -c '^quendrel: ' "$t/game.err")" -eq 1 ] && grep -q "^quendrel: cannot open a display: .*$words" "$t/game.err" ||
    e2e_fail "the game does not say '$words' in one line: $(cat "$t/game.err")"
  e2e_note "$(grep '^quendrel: ' "$t/game.err")"
}

# A display number that no server has, nor its socket.
free_display() {
  local n=$1
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  echo "$n"
}

expect_cause "no such display" DISPLAY=":$(free_display 640)"

# The pictures and sounds load while video comes up: either may be the first to find no
# descriptor, and says so. The display is the one to in at least one of a few runs.
e2e_start_xserver
for run in 1 2 3 4 5 6 7 8; do
  status=0
  (cd "$t" && ulimit -n 5 && exec env SDL_AUDIODRIVER=dummy timeout 20 "$bin/quendrel") \
    >"$t/game.out" 2>"$t/game.err" || status=$?
  [ "$status" -eq 1 ] || e2e_fail "with 5 files at most: status $status, not 1: $(cat "$t/game.err")"
  line=$(tail -n 1 "$t/game.err")
  case $line in
    "quendrel: cannot open a display: no free file descriptor"*) break ;;
    "quendrel: "[gs]fx/*": cannot open: Too many open files") ;;
    *) e2e_fail "with 5 files at most, the game does not say it has no free file descriptor: $line" ;;
  esac
done
[[ $line == "quendrel: cannot open a display: no free file descriptor"* ]] ||
  e2e_fail "in $run runs with 5 files at most, the display was never the one said to have no descriptor"
e2e_note "$line (run $run)"

# A server killed outright leaves its socket behind, with nothing answering at it.
stale=$(free_display 660)
e2e_files+=("/tmp/.X11-unix/X$stale" "/tmp/.X$stale-lock")
Xvfb ":$stale" -nolisten tcp >"$t/stale.log" 2>&1 &
stale_pid=$!
e2e_wait_for 10 test -S "/tmp/.X11-unix/X$stale" || e2e_fail "Xvfb :$stale did not start: $(cat "$t/stale.log")"
kill -KILL "$stale_pid"
wait "$stale_pid" 2>/dev/null || true
[ -S "/tmp/.X11-unix/X$stale" ] || e2e_fail "the killed server left no socket behind"
expect_cause "refused the connection" DISPLAY=":$stale"

# A server that admits only the holders of its cookie.
guarded=$(free_display 680)
: >"$t/cookie"
xauth -q -f "$t/cookie" add ":$guarded" . "$(mcookie)"
Xvfb ":$guarded" -auth "$t/cookie" -nolisten tcp >"$t/guarded.log" 2>&1 &
e2e_pids+=($!)
e2e_wait_for 10 env XAUTHORITY="$t/cookie" xdpyinfo -display ":$guarded" ||
  e2e_fail "Xvfb :$guarded did not start: $(cat "$t/guarded.log")"
: >"$t/no-cookie"
expect_cause "refused the connection" DISPLAY=":$guarded" XAUTHORITY="$t/no-cookie"
