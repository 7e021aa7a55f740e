#!/usr/bin/env bash
# The game's sound through a real PulseAudio server that the test runs (its sink a null
# sink whose monitor the test records). Left to choose its sound driver, the game plays
# through the server; when the server goes away and comes back, the game finds it again and
# the music goes on; when the server stalls (stopped with SIGSTOP), a close request still
# ends the game, with status 0, without waiting for the server.
# Usage: test_sound_servers.sh BIN (the game folder: quendrel, gfx/, sfx/)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_sound_servers.sh BIN}" && pwd)
[ -x "$bin/quendrel" ] || e2e_fail "no game at $bin/quendrel"
title="Varnhold: Quendrel"
t=$e2e_tmp

export XDG_RUNTIME_DIR="$t/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export PULSE_SERVER="unix:$t/pulse-native"
unset SDL_AUDIODRIVER

pulse_pid=
start_pulse() {
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
    --load="module-null-sink sink_name=quendrel" \
    --load="module-native-protocol-unix socket=$t/pulse-native auth-anonymous=1" \
    >>"$t/pulse.log" 2>&1 &
  pulse_pid=$!
  e2e_pids+=("$pulse_pid")
  e2e_wait_for 20 pactl info || e2e_fail "PulseAudio did not start: $(cat "$t/pulse.log")"
}
stop_pulse() {
  kill -CONT "$pulse_pid" 2>/dev/null || true
  kill "$pulse_pid" 2>/dev/null || true
  e2e_wait_for 10 e2e_gone "$pulse_pid" || kill -KILL "$pulse_pid" 2>/dev/null || true
  wait "$pulse_pid" 2>/dev/null || true
}

# loudness: the peak of 1.5 s recorded from the null sink's monitor, 0 to 32768.
loudness() {
  timeout 1.5 parec -d quendrel.monitor --raw --format=s16le --channels=2 --rate=44100 \
    >"$t/heard.raw" 2>/dev/null || true
  od -An -v -td2 -w2 "$t/heard.raw" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }'
}
heard=
game_heard() { heard=$(loudness) && [ "$heard" -gt 1000 ]; }
playing_to_server() { [ -n "$(pactl list short sink-inputs 2>/dev/null)" ]; }

start_pulse
e2e_start_desktop 1024x768
e2e_start_game "$bin"
window=$(e2e_wait_window "$title")

# ---- The game plays through the server it found ---------------------------------------------
e2e_wait_for 10 playing_to_server || e2e_fail "the game does not play through PulseAudio"
e2e_wait_for 10 game_heard || e2e_fail "nothing is heard from the game through PulseAudio (peak ${heard:-?})"
e2e_note "the title music plays through PulseAudio (peak $heard)"

# ---- The server goes away and comes back -----------------------------------------------------
stop_pulse
sleep 1
e2e_alive "$e2e_game_pid" || e2e_fail "the game ended when the sound server went away"
start_pulse
e2e_wait_for 20 playing_to_server || e2e_fail "the game does not come back to the restarted server"
e2e_wait_for 10 game_heard || e2e_fail "nothing is heard from the game after the server restarted (peak ${heard:-?})"
e2e_note "the server restarted: the music plays on through it (peak $heard)"
[ ! -s "$t/game.err" ] || e2e_fail "the game wrote to standard error: $(cat "$t/game.err")"

# ---- The server stalls; the game still closes ------------------------------------------------
kill -STOP "$pulse_pid"
sleep 0.5
wmctrl -i -c "$window"
# Closing takes far less than this; a close that waits for the server never ends.
e2e_wait_exit "$e2e_game_pid" 3
[ "$e2e_status" -eq 0 ] || e2e_fail "exit status $e2e_status after a close request with the server stalled"
e2e_note "with the server stopped by SIGSTOP, a close request ended the game with status 0"
stop_pulse
