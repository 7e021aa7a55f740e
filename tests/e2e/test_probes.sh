#!/usr/bin/env bash
# The benches' probes run as `make bench` runs them, each briefly, on a desktop under Xvfb with
# disk audio: each ends with status 0 and prints its figures. The probes reach into the
# backend (who is told of each present, of each step of the start, of each mixed buffer), so
# a change there that a probe does not follow shows here, not first in a bench run. No figure
# is judged: timing belongs to the benches.
# Usage: test_probes.sh BIN (the game folder; the probes are in BIN/../bench)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_probes.sh BIN}" && pwd)
benches=$bin/../bench
[ -x "$benches/startup_probe" ] || { echo "SKIP: no probes at $benches (build with QUENDREL_BENCH=ON)"; exit 77; }
e2e_check_game "$bin"
t=$e2e_tmp

e2e_start_desktop 1280x960
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null

# probe NAME PATTERN ARGS...: the probe ends with status 0 and prints a line matching PATTERN.
probe() {
  local name=$1 pattern=$2 status=0
  shift 2
  timeout -s KILL 60 "$benches/$name" "$@" >"$t/$name.out" 2>"$t/$name.err" || status=$?
  [ "$status" -eq 0 ] || e2e_fail "$name $* ended with status $status: $(tail -n 3 "$t/$name.err")"
  grep -qE "$pattern" "$t/$name.out" || e2e_fail "$name $* printed no '$pattern': $(head -c 300 "$t/$name.out")"
  e2e_note "$name $*: $(grep -E "$pattern" "$t/$name.out" | head -n 1 | cut -c1-100)"
}

probe sdl_floor '^first_frame_us=[0-9]+'
probe startup_probe '^step name=window made us=[0-9]+'
probe startup_probe '^first_sound_us=[0-9]+' --sound
probe audio_probe '^audio buffer_frames=[0-9]+ rate=[0-9]+'
probe display_switch '^switch screen=1280x960 .*gap_ms=' 0.3
probe pacing_probe '^pacing total_ms=[0-9.]+'
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy probe bench_frames '^"TitleFrame/real_time",[0-9]+' \
  --benchmark_min_time=0.01 --benchmark_format=csv
