#!/usr/bin/env bash
# A key that reaches the window while a frame is at work, after the frame's first look at
# the window system, is counted by the frame's next key query, as it would be by any query
# that comes after it; it is not left waiting in the X server's connection for the next
# frame. The probe (tests/tools/key_probe.cpp) holds a frame open between its first query
# and its next one while the key is typed.
# Usage: test_key_mid_frame.sh BIN (the game folder; the probe is built beside it in ../tests/)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_key_mid_frame.sh BIN}" && pwd)
probe=$bin/../tests/key_probe
[ -x "$probe" ] || e2e_fail "no key probe at $probe"

e2e_start_desktop 1024x768
mkfifo "$e2e_tmp/to_probe"
SDL_AUDIODRIVER=dummy "$probe" <"$e2e_tmp/to_probe" >"$e2e_tmp/probe.out" 2>"$e2e_tmp/probe.err" &
probe_pid=$!
e2e_pids+=("$probe_pid")
exec 7>"$e2e_tmp/to_probe"
said() { grep -qx "$1" "$e2e_tmp/probe.out"; }

e2e_wait_for 20 said ready || e2e_fail "the probe opened no window: $(cat "$e2e_tmp/probe.err")"
window=$(e2e_wait_window "Key probe")
e2e_wait_for 10 [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ] ||
  e2e_fail "the probe's window does not get the focus"
echo go >&7
e2e_wait_for 10 said looked || e2e_fail "the probe did not make its first query: $(cat "$e2e_tmp/probe.err")"
xdotool key --window "$window" space
sleep 0.5  # the press is in the probe's connection to the X server by then
echo typed >&7
e2e_wait_exit "$probe_pid" 10
[ "$e2e_status" -eq 0 ] || e2e_fail "the probe ended with status $e2e_status: $(cat "$e2e_tmp/probe.err")"
hits=$(sed -n 's/^hits=//p' "$e2e_tmp/probe.out")
next=$(sed -n 's/^next=//p' "$e2e_tmp/probe.out")
[ "$hits" = 1 ] ||
  e2e_fail "a Space typed after the frame's first query is counted $hits times by its next query, not once (the next frame counts $next)"
[ "$next" = 0 ] || e2e_fail "the Space is counted again in the next frame ($next)"
e2e_note "a Space typed in the middle of a frame is counted by the frame's next query, once"
