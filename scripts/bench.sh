#!/usr/bin/env bash
# Runs every benchmark and probe of bench/ against the game's budgets and prints one table:
# figure, budget, measured, ok. Usage: scripts/bench.sh [BUILD_DIR]  (default: build)
# Timings are medians of several runs; docs/performance.md says how to read them.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
bin=$build/bin
benches=$build/bench
runs=${BENCH_RUNS:-7}
cores=$(nproc)

tmp=$(mktemp -d "${TMPDIR:-/tmp}/quendrel-bench.XXXXXX")
pids=()
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do wait "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

note() { echo "bench: $*" >&2; }
fail() { echo "bench: $*" >&2; exit 1; }

for program in bench_assets bench_mixer bench_frames pacing_probe startup_probe audio_probe display_switch sdl_floor; do
  [ -x "$benches/$program" ] || fail "$benches/$program is missing: build with QUENDREL_BENCH=ON"
done
[ -x "$bin/quendrel" ] && [ -x "$bin/quendrel-headless" ] || fail "no game in $bin"
command -v oggdec >/dev/null || fail "oggdec is missing (package vorbis-tools; scripts/deps.sh)"

# ---- the table -------------------------------------------------------------------------------
rows=()
failed=0
# row FIGURE BUDGET MEASURED OK(1/0/-)
row() {
  local mark=$4
  case $mark in 1) mark=yes ;; 0) mark=NO; failed=1 ;; *) mark=- ;; esac
  rows+=("$1"$'\t'"$2"$'\t'"$3"$'\t'"$mark")
}
# holds EXPRESSION: 1 when the awk expression is true, else 0
holds() { awk "BEGIN { exit !($1) }" && echo 1 || echo 0; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
now_us() { echo "${EPOCHREALTIME/./}"; }
ms() { awk -v v="$1" 'BEGIN { printf "%.1f", v }'; }

# Google Benchmark's medians, in the unit each benchmark reports: NAME REAL_TIME
gbench() {
  timeout -s KILL 600 "$@" --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null |
    awk -F, '$1 ~ /_median"?$/ { name = $1; gsub(/"/, "", name); sub(/_median$/, "", name); print name, $3 }'
}
pick() { awk -v n="$1" '$1 == n { print $2 }' "$2"; }

# ---- private X servers with a window manager, and disk audio --------------------------------
# x_server NAME WIDTHxHEIGHT: starts Xvfb with openbox on a screen of that size and sets
# the variable NAME to its display.
x_server() {
  local name=$1 size=$2 log=$tmp/xvfb_$1
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$log.display" >"$log.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do grep -q '[0-9]' "$log.display" 2>/dev/null && break; sleep 0.05; done
  grep -q '[0-9]' "$log.display" || fail "Xvfb did not start: $(cat "$log.log")"
  local display=":$(tr -dc '0-9' <"$log.display")"
  DISPLAY=$display openbox --sm-disable >"$log.openbox" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do DISPLAY=$display wmctrl -m >/dev/null 2>&1 && break; sleep 0.05; done
  DISPLAY=$display wmctrl -m >/dev/null 2>&1 || fail "openbox did not start on a $size screen"
  printf -v "$name" '%s' "$display"
}
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config XDG_CACHE_HOME=$tmp/home/.cache
mkdir -p "$HOME"
x_server desk 1024x768
x_server full_hd 1920x1080
x_server full_4k 3840x2160
export DISPLAY=$desk
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER

# ---- start-up, side by side with oggdec and the SDL floor -------------------------------------
note "start-up: $runs rounds of oggdec, the SDL floor, the game in a window and the headless runner"
printf 'frame 1\n' >"$tmp/frame1"
: >"$tmp/steps"
: >"$tmp/first_sound"
# first_frame PROGRAM [ARGUMENT]: the wall time from exec to the first frame the program
# reports; the steps it reports on the way (step name=NAME us=WALL CLOCK) are added to
# $tmp/steps, each as its time from exec and its name, and its first sound's time to
# $tmp/first_sound.
first_frame() {
  local t0 out first sound
  t0=$(now_us)
  out=$(timeout -s KILL 60 "$@" 2>>"$tmp/startup.err") || fail "$* failed: $(cat "$tmp/startup.err")"
  first=$(sed -n 's/^first_frame_us=//p' <<<"$out")
  [ -n "$first" ] || fail "$1 showed no frame: $(cat "$tmp/startup.err")"
  sed -n 's/^step name=\(.*\) us=\([0-9]*\)$/\2 \1/p' <<<"$out" | awk -v t0="$t0" '{ $1 = $1 - t0; print }' >>"$tmp/steps"
  sound=$(sed -n 's/^first_sound_us=//p' <<<"$out")
  [ -z "$sound" ] || echo $((sound - t0)) >>"$tmp/first_sound"
  echo $((first - t0))
}
for ((i = 0; i < runs; i++)); do
  for track in title song1 end; do
    t0=$(now_us)
    oggdec -Q -o /dev/null "$bin/sfx/$track.ogg"
    echo $(($(now_us) - t0)) >>"$tmp/oggdec_$track"
  done
  first_frame "$benches/sdl_floor" >>"$tmp/startup_floor"
  first_frame "$benches/startup_probe" >>"$tmp/startup_window"
  first_frame "$benches/startup_probe" --sound >/dev/null
  t0=$(now_us)
  timeout -s KILL 60 "$bin/quendrel-headless" "$tmp/frame1" >/dev/null
  echo $(($(now_us) - t0)) >>"$tmp/startup_headless"
done
for f in oggdec_title oggdec_song1 oggdec_end startup_floor startup_window startup_headless; do
  declare "$f=$(awk '{ print $1 / 1000 }' "$tmp/$f" | median)"
done
# The game's start-up step by step: each step's median time from exec, in the order of the
# medians.
note "start-up, window, step by step (medians from exec, ms):"
while read -r step; do
  at=$(awk -v s="$step" '{ t = $1; $1 = ""; sub(/^ /, ""); if ($0 == s) print t / 1000 }' "$tmp/steps" | median)
  printf '%s\t%s\n' "$at" "$step"
done < <(cut -d' ' -f2- "$tmp/steps" | sort -u) | sort -g | while IFS=$'\t' read -r at step; do
  note "  $(ms "$at") ms  $step"
done
first_sound=$(awk '{ print $1 / 1000 }' "$tmp/first_sound" | median)
[ -n "$first_sound" ] || fail "the start-up probe told no first sound"
# shellcheck disable=SC2154
longest=$(printf '%s\n' "$oggdec_title" "$oggdec_song1" "$oggdec_end" | sort -g | tail -n 1)
# shellcheck disable=SC2154
row "start-up, window: exec to first title frame" "<= 1.0 x oggdec of the longest track ($(ms "$longest") ms)" \
  "$(ms "$startup_window") ms = $(awk -v a="$startup_window" -v b="$longest" 'BEGIN { printf "%.2f", a / b }') x" \
  "$(holds "$startup_window <= $longest")"
# shellcheck disable=SC2154
row "start-up, window: exec to first title frame" "<= 1.25 x the SDL floor's first present ($(ms "$startup_floor") ms)" \
  "$(ms "$startup_window") ms = $(awk -v a="$startup_window" -v b="$startup_floor" 'BEGIN { printf "%.2f", a / b }') x" \
  "$(holds "$startup_window <= 1.25 * $startup_floor")"
row "start-up, window: exec to the title music's first samples" "-" "$(ms "$first_sound") ms" -
# shellcheck disable=SC2154
row "start-up, headless: exec to the end of frame 1" "<= 1.0 x oggdec of the longest track ($(ms "$longest") ms)" \
  "$(ms "$startup_headless") ms = $(awk -v a="$startup_headless" -v b="$longest" 'BEGIN { printf "%.2f", a / b }') x" \
  "$(holds "$startup_headless <= $longest")"

# ---- decoding -------------------------------------------------------------------------------
note "decoding"
gbench "$benches/bench_assets" >"$tmp/assets"
png=$(pick DecodePicture/png_title "$tmp/assets")
wav=$(pick DecodeEffect/wav_won "$tmp/assets")
ogg_title=$(pick DecodeMusic/ogg_title "$tmp/assets")
ogg_song=$(pick DecodeMusic/ogg_song1 "$tmp/assets")
ogg_end=$(pick DecodeMusic/ogg_end "$tmp/assets")
set_ms=$(pick LoadStartUpSet/real_time "$tmp/assets")
[ -n "$png" ] && [ -n "$set_ms" ] || fail "bench_assets gave no figures"
one_after_another=$(awk -v a="$ogg_title" -v b="$ogg_song" -v c="$ogg_end" 'BEGIN { print a + b + c }')
row "decode PNG (title, 256 x 224, masked)" "-" "$(ms "$png") us" -
row "decode WAV (won, 141 kB)" "-" "$(ms "$wav") us" -
row "decode Ogg (title / song1 / end)" "-" "$(ms "$ogg_title") / $(ms "$ogg_song") / $(ms "$ogg_end") ms" -
row "decode start-up set, music on 3 threads" "< the 3 tracks one after another ($(ms "$one_after_another") ms)" \
  "$(ms "$set_ms") ms" "$(holds "$cores < 2 || $set_ms < $one_after_another")"

# ---- a frame's own work -----------------------------------------------------------------------
note "frames on the software renderer"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  gbench "$benches/bench_frames" >"$tmp/frames"
for screen in TitleFrame PlayFrameWithSkull ResultsFrameWithTenGlints; do
  us=$(pick "$screen/real_time" "$tmp/frames")
  [ -n "$us" ] || fail "bench_frames gave no figure for $screen"
  case $screen in
    TitleFrame) what="frame work, title" ;;
    PlayFrameWithSkull) what="frame work, play screen with a skull" ;;
    *) what="frame work, results with ten glints" ;;
  esac
  row "$what" "< 1000 us" "$(ms "$us") us" "$(holds "$us < 1000")"
done

# ---- the mixer ------------------------------------------------------------------------------
note "mixer"
gbench "$benches/bench_mixer" >"$tmp/mixer"
mix=$(pick MixMusicAndFourEffects "$tmp/mixer")
buffer_us=$(awk 'BEGIN { print 1024 / 44100 * 1e6 }')
share=$(awk -v m="$mix" -v b="$buffer_us" 'BEGIN { print 100 * m / b }')
row "mixer: 1024 frames, music + 4 effects" "< 2 % of 23.2 ms" "$(ms "$mix") us = $(awk -v s="$share" 'BEGIN { printf "%.2f", s }') %" \
  "$(holds "$share < 2")"
title=$(pick MixTitleMusic "$tmp/mixer")
[ -n "$mix" ] && [ -n "$title" ] || fail "bench_mixer gave no figures"
title_share=$(awk -v m="$title" -v b="$buffer_us" 'BEGIN { print 100 * m / b }')
row "mixer: 1024 frames, the title music alone" "< 2 % of 23.2 ms" \
  "$(ms "$title") us = $(awk -v s="$title_share" 'BEGIN { printf "%.2f", s }') %" "$(holds "$title_share < 2")"

# ---- pacing in a window -----------------------------------------------------------------------
note "pacing: 600 frames in a window"
timeout -s KILL 120 "$benches/pacing_probe" >"$tmp/pacing" 2>>"$tmp/pacing.err" || fail "pacing probe: $(cat "$tmp/pacing.err")"
sed 's/^/  /' "$tmp/pacing" >&2
read -r total low high after < <(sed -n 's/^pacing total_ms=\([^ ]*\) min_ms=\([^ ]*\) max_ms=\([^ ]*\) after_slow_ms=\([^ ]*\)$/\1 \2 \3 \4/p' "$tmp/pacing")
[ -n "${after:-}" ] || fail "the pacing probe printed no summary"
row "pacing: 600 frames" "10000 +- 2 ms" "$(ms "$total") ms" "$(holds "$total >= 9998 && $total <= 10002")"
read -r bare_low bare_high bare_out game_out < <(sed -n 's/^bare_sleep min_ms=\([^ ]*\) max_ms=\([^ ]*\) outside=\([^ ]*\) game_outside=\([^ ]*\)$/\1 \2 \3 \4/p' "$tmp/pacing")
[ -n "${game_out:-}" ] || fail "the pacing probe printed no bare sleeps"
# Judged with the machine's late wakes taken out (two rows down): a plain sleeper strays the
# same way on this machine.
row "pacing: each interval" "(16 or 17 ms +- 1, judged below)" "$(ms "$low") .. $(ms "$high") ms, $game_out of 600 outside" -
# The machine's own pace, the yardstick of the row above: sleeps to the same schedule alone.
read -r bare_late game_late own_low own_high own_out < <(sed -n 's/^late_wakes bare=\([^ ]*\) game=\([^ ]*\) own_min_ms=\([^ ]*\) own_max_ms=\([^ ]*\) own_outside=\([^ ]*\)$/\1 \2 \3 \4 \5/p' "$tmp/pacing")
[ -n "${own_out:-}" ] || fail "the pacing probe printed no late wakes"
row "pacing: each interval of 600 bare sleeps, nothing drawn" "(the machine's own)" \
  "$(ms "$bare_low") .. $(ms "$bare_high") ms, $bare_out of 600 outside, $bare_late woken over 1 ms late" -
# The game's own part of its pace: each present's time less how late the machine woke the
# sleep before it (the game's sleeps woken over 1 ms late are counted beside it).
row "pacing: each interval, the machine's late wakes taken out" "16 or 17 ms +- 1" \
  "$(ms "$own_low") .. $(ms "$own_high") ms, $own_out of 600 outside ($game_late woken over 1 ms late)" \
  "$(holds "$own_low >= 15 && $own_high <= 18")"
row "pacing: the frame after a 100 ms one" "16 or 17 ms +- 1" "$(ms "$after") ms" "$(holds "$after >= 15 && $after <= 18")"

# ---- audio latency --------------------------------------------------------------------------
note "audio device"
timeout -s KILL 60 "$benches/audio_probe" >"$tmp/audio" 2>>"$tmp/audio.err" || fail "audio probe: $(cat "$tmp/audio.err")"
read -r frames rate first plays worst < <(sed -n 's/^audio buffer_frames=\([^ ]*\) rate=\([^ ]*\) first_buffer=\([^ ]*\) plays=\([^ ]*\) worst_start_ms=\([^ ]*\)$/\1 \2 \3 \4 \5/p' "$tmp/audio")
[ -n "${worst:-}" ] || fail "the audio probe printed no summary"
buffer_ms=$(awk -v f="$frames" -v r="$rate" 'BEGIN { print 1000 * f / r }')
row "audio: device buffer" "<= 1024 frames at 44.1 kHz" "$frames frames ($(ms "$buffer_ms") ms) at $rate Hz" \
  "$(holds "$frames <= 1024 && $rate == 44100")"
row "audio: effect in the first buffer after play" "every play" "$first of $plays (worst wait $(ms "$worst") ms)" \
  "$(holds "$first == $plays")"

# ---- the running game: idle CPU on the title beside the present-only floor, peak memory ------
hz=$(getconf CLK_TCK)
# idle_cpu PID...: the processes' CPU (all their threads) over 10 s, in % of a core. Each
# thread's time on a processor is read by the nanosecond (its schedstat), as a program idling
# near 1 % runs for about ten of the 10 ms clock ticks that its stat counts; where that is
# not to be had, or a thread came or went meanwhile, the ticks are counted.
idle_cpu() {
  local pids=("$@") ticks_before ticks_after ns_before ns_after tasks_before tasks_after t0 elapsed
  ticks() { local p; for p in "${pids[@]}"; do cat "/proc/$p/stat"; done | awk '{ t += $14 + $15 } END { print t }'; }
  tasks() { local p; for p in "${pids[@]}"; do ls "/proc/$p/task" 2>/dev/null | sort -n; done | tr '\n' ' '; }
  run_ns() {
    local p
    for p in "${pids[@]}"; do cat "/proc/$p"/task/*/schedstat 2>/dev/null; done | awk '{ ns += $1 } END { printf "%.0f", ns }'
  }
  tasks_before=$(tasks)
  ns_before=$(run_ns)
  ticks_before=$(ticks)
  t0=$(now_us)
  sleep 10
  ns_after=$(run_ns)
  ticks_after=$(ticks)
  elapsed=$(($(now_us) - t0))
  tasks_after=$(tasks)
  if [ -n "$ns_before" ] && [ "$ns_before" != 0 ] && [ "$tasks_before" = "$tasks_after" ]; then
    awk -v a="$ns_before" -v b="$ns_after" -v us="$elapsed" 'BEGIN { print 100 * (b - a) / 1e3 / us }'
  else
    note "  its threads' time by the nanosecond is not to be had, or a thread came or went: clock ticks counted"
    awk -v a="$ticks_before" -v b="$ticks_after" -v hz="$hz" -v us="$elapsed" \
      'BEGIN { print 100 * (b - a) / hz / (us / 1e6) }'
  fi
}
# wait_window PID: until the program's window is on screen (its caption is the game's).
wait_window() {
  for _ in $(seq 200); do
    xdotool search --onlyvisible --name '^Varnhold: Quendrel$' >/dev/null 2>&1 && return 0
    kill -0 "$1" 2>/dev/null || fail "$2 ended before its window showed"
    sleep 0.05
  done
  fail "$2 showed no window"
}

# The floor and the game in turns, a few rounds of each (BENCH_IDLE_ROUNDS, 3 unless told):
# near 1 % of a core, one 10 s reading of either varies by a tenth or more between rounds.
idle_rounds=${BENCH_IDLE_ROUNDS:-3}
: >"$tmp/floor.cpu"
: >"$tmp/game.cpu"
peak_kb=0
for round in $(seq "$idle_rounds"); do
  note "the present-only floor idle for 10 s (round $round of $idle_rounds)"
  "$benches/sdl_floor" --idle >"$tmp/floor.out" 2>"$tmp/floor.err" &
  floor=$!
  pids+=("$floor")
  wait_window "$floor" "the SDL floor"
  sleep 2
  idle_cpu "$floor" >>"$tmp/floor.cpu"
  kill -TERM "$floor"
  wait "$floor" || fail "the SDL floor did not end cleanly: $(cat "$tmp/floor.err")"

  note "the game idle on its title for 10 s (round $round of $idle_rounds)"
  mkdir -p "$tmp/elsewhere"
  (cd "$tmp/elsewhere" && exec "$bin/quendrel") >"$tmp/game.out" 2>"$tmp/game.err" &
  game=$!
  pids+=("$game")
  wait_window "$game" "the game"
  sleep 2
  idle_cpu "$game" >>"$tmp/game.cpu"
  round_peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$game/status")
  [ "$round_peak" -gt "$peak_kb" ] && peak_kb=$round_peak
  kill -TERM "$game"
  wait "$game" || fail "the game did not end cleanly: $(cat "$tmp/game.err")"
done
note "  floor: $(tr '\n' ' ' <"$tmp/floor.cpu")% / game: $(tr '\n' ' ' <"$tmp/game.cpu")%"
floor_cpu=$(median <"$tmp/floor.cpu")
cpu=$(median <"$tmp/game.cpu")
pct() { awk -v c="$1" 'BEGIN { printf "%.2f %%", c }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
row "CPU idle on the title, window, 10 s, median of $idle_rounds" "< 3 % of a core" "$(pct "$cpu")" "$(holds "$cpu < 3")"
row "CPU idle on the title, window, 10 s, median of $idle_rounds" "<= 1.3 x the present-only floor ($(pct "$floor_cpu"))" \
  "$(pct "$cpu") = $(ratio "$cpu" "$floor_cpu") x" "$(holds "$cpu <= 1.3 * $floor_cpu")"
peak_mb=$(awk -v k="$peak_kb" 'BEGIN { print k / 1024 }')
row "peak resident memory, the game (the most of the rounds)" "< 64 MB" "$(ms "$peak_mb") MB" "$(holds "$peak_mb < 64")"

# ---- fullscreen beside the window, on screens of 1920 x 1080 and 3840 x 2160 ------------------
for screen in full_hd full_4k; do
  case $screen in
    full_hd) size="1920 x 1080" cpu_times=2 ;;
    *) size="3840 x 2160" cpu_times=4 ;;
  esac
  note "the window and fullscreen on a $size screen"
  DISPLAY=${!screen} timeout -s KILL 120 "$benches/display_switch" 5 >"$tmp/$screen" 2>>"$tmp/$screen.err" ||
    fail "the switch probe on $size: $(cat "$tmp/$screen.err")"
  read -r got wcpu wrss wthreads gap frames fcpu frss fthreads < <(sed -n 's/^switch screen=\([^ ]*\) window_cpu=\([^ ]*\) window_rss_kb=\([^ ]*\) window_threads=\([^ ]*\) gap_ms=\([^ ]*\) frames60_ms=\([^ ]*\) full_cpu=\([^ ]*\) full_rss_kb=\([^ ]*\) full_threads=\([^ ]*\)$/\1 \2 \3 \4 \5 \6 \7 \8 \9/p' "$tmp/$screen")
  [ -n "${fthreads:-}" ] || fail "the switch probe on $size printed no summary"
  [ "$got" = "${size// /}" ] || [ "$got" = "$(tr -d ' ' <<<"$size")" ] || fail "fullscreen on $size was $got"
  wmb=$(awk -v k="$wrss" 'BEGIN { print k / 1024 }')
  fmb=$(awk -v k="$frss" 'BEGIN { print k / 1024 }')
  row "fullscreen $size: CPU on the title" "<= $cpu_times x the window's ($(pct "$wcpu"))" \
    "$(pct "$fcpu") = $(ratio "$fcpu" "$wcpu") x" "$(holds "$fcpu <= $cpu_times * $wcpu")"
  # The window's memory, one frame buffer of the screen's size (4 bytes a pixel) and a tenth.
  fbmb=$(awk -v s="$size" 'BEGIN { split(s, d, " x "); print d[1] * d[2] * 4 / 1048576 }')
  row "fullscreen $size: resident memory" "<= (the window's $(ms "$wmb") MB + a frame buffer of $(ms "$fbmb") MB) x 1.1" \
    "$(ms "$fmb") MB" "$(holds "$fmb <= 1.1 * ($wmb + $fbmb)")"
  row "fullscreen $size: threads" "no more than the window's ($wthreads)" "$fthreads" "$(holds "$fthreads <= $wthreads")"
  row "fullscreen $size: 60 frames" "1000 +- 2 ms" "$(ms "$frames") ms" "$(holds "$frames >= 998 && $frames <= 1002")"
  row "fullscreen $size: the switch's stall" "<= 50 ms between two presents" "$(ms "$gap") ms" "$(holds "$gap <= 50")"
done

# ---- the web page, beside the desktop's figures ----------------------------------------------
site=${QUENDREL_WEB_SITE:-$root/build-web/site}
if [ -f "$site/index.html" ]; then
  bash "$root/tests/web/setup.sh" "$build/tests/web" >/dev/null
  for browser in chromium firefox; do
    note "the page in $browser: $runs loads, then 10 s idle on the title"
    QUENDREL_WEB_MODULES=$build/tests/web QUENDREL_WEB_SITE=$site \
      timeout -s KILL 600 node "$root/bench/web.mjs" "$browser" "$runs" >"$tmp/web-$browser" ||
      fail "the web bench in $browser failed"
    web() { awk -v n="$1" '$1 == n { print $2 }' "$tmp/web-$browser"; }
    row "web, $browser: page load to ready for the gesture" "-" "$(web load_ms) ms" -
    # Only what the title needs before the prompt: the program, the pictures, the effects and
    # the title's track; the other two tracks come behind it.
    prompt=$(web prompt_bytes)
    behind=$(( $(stat -c %s "$site/sfx/song1.ogg") + $(stat -c %s "$site/sfx/end.ogg") ))
    everything=$(find "$site/sfx" "$site/gfx" "$site/quendrel.js" "$site/quendrel.wasm" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
    row "web, $browser: bytes before the prompt" "<= all the game's ($everything) less the two tracks behind ($behind)" \
      "$prompt" "$(holds "$prompt <= $everything - $behind")"
    # The same first visit as the line sees it: the page's count and the page itself before
    # the prompt, and the whole site once by the time the worker holds it.
    visit_prompt=$(web first_visit_prompt_bytes) visit=$(web first_visit_bytes)
    site_bytes=$(find "$site" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
    row "web, $browser: first visit, bytes over the line before the prompt" "<= 1.1 x the page's own count ($prompt)" \
      "$visit_prompt = $(awk -v a="$visit_prompt" -v b="$prompt" 'BEGIN { printf "%.3f", a / b }') x" \
      "$(holds "$visit_prompt <= 1.1 * $prompt")"
    row "web, $browser: first visit, bytes over the line in all" "<= 1.01 x the site's files once ($site_bytes)" \
      "$visit = $(awk -v a="$visit" -v b="$site_bytes" 'BEGIN { printf "%.3f", a / b }') x" \
      "$(holds "$visit <= 1.01 * $site_bytes")"
    first=$(web first_frame_ms)
    row "web, $browser: click to first title frame" "<= 2 x the desktop's exec to first frame ($(ms "$startup_window") ms)" \
      "$first ms = $(awk -v a="$first" -v b="$startup_window" 'BEGIN { printf "%.2f", a / b }') x" \
      "$(holds "$first <= 2 * $startup_window")"
    idle=$(web idle_cpu_percent) redraw=$(web redraw_cpu_percent)
    # Beside a plain page that hands its canvas the whole frame at every animation frame and
    # plays no sound (the page's sound is about a point of a core of its own).
    row "web, $browser: CPU idle on the title, page process, 10 s" \
      "- (plain page redrawing every frame: $redraw %; desktop window: $(awk -v c="$cpu" 'BEGIN { printf "%.2f", c }') %)" \
      "$idle % = $(awk -v a="$idle" -v b="$redraw" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }') x the plain page's" -
  done
else
  note "no web site in $site (make web): the web figures are left out"
fi

# ---- the Windows build under Wine, beside the Linux rows ---------------------------------------
windows_bin=${QUENDREL_WINDOWS_BIN:-$root/build-windows/bin}
if command -v wine >/dev/null && [ -x "$windows_bin/windows_pacing.exe" ] && [ -x "$windows_bin/sdl_floor.exe" ]; then
  export WINEPREFIX=${WINEPREFIX:-$root/build-windows/wine} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    note "making the Wine prefix $WINEPREFIX"
    DISPLAY= wineboot --init >/dev/null 2>&1 || true
    wineserver --wait
  fi
  note "the Windows build under Wine: 300 bare sleeps each way, then 600 frames in a window"
  # A Windows program ends its lines with CR LF.
  timeout -s KILL 180 wine "$windows_bin/windows_pacing.exe" 2>>"$tmp/windows-pacing.err" | tr -d '\r' >"$tmp/windows-pacing" ||
    fail "the Windows pacing probe: $(cat "$tmp/windows-pacing.err")"
  sed 's/^/  /' "$tmp/windows-pacing" >&2
  chosen=$(sed -n 's/^chosen name=//p' "$tmp/windows-pacing")
  [ -n "$chosen" ] || fail "the Windows pacing probe printed no summary"
  while read -r name way_low way_high way_out way_late way_cpu; do
    spread="$(ms "$way_low") .. $(ms "$way_high") ms, $way_out outside, $way_late woken over 1 ms late, $(pct "$way_cpu") of a core"
    if [ "$name" = "$chosen" ]; then
      row "Windows pacing: 300 bare sleeps, $name (the way chosen)" "16 or 17 ms +- 1" "$spread" \
        "$(holds "$way_low >= 15 && $way_high <= 18")"
    else
      row "Windows pacing: 300 bare sleeps, $name" "-" "$spread" -
    fi
  done < <(sed -n 's/^way name=\([^ ]*\) min_ms=\([^ ]*\) max_ms=\([^ ]*\) outside=\([^ ]*\) late=\([^ ]*\) cpu_percent=\([^ ]*\)$/\1 \2 \3 \4 \5 \6/p' "$tmp/windows-pacing")
  read -r wtotal wlow whigh wout < <(sed -n 's/^pacing total_ms=\([^ ]*\) min_ms=\([^ ]*\) max_ms=\([^ ]*\) outside=\([^ ]*\)$/\1 \2 \3 \4/p' "$tmp/windows-pacing")
  [ -n "${wout:-}" ] || fail "the Windows pacing probe printed no frames"
  row "Windows pacing: 600 frames" "10000 +- 2 ms (Linux: $(ms "$total") ms)" "$(ms "$wtotal") ms" \
    "$(holds "$wtotal >= 9998 && $wtotal <= 10002")"
  # Wine's timers wake its sleeps up to a millisecond late a third of the time (the bare
  # sleeps above): as on Linux, the intervals are shown, and the pace judged by the sleeps.
  row "Windows pacing: each interval" "(16 or 17 ms +- 1; Linux: $(ms "$low") .. $(ms "$high"))" \
    "$(ms "$wlow") .. $(ms "$whigh") ms, $wout of 600 outside" -

  # The Wine server of the prefix, which does much of a Windows program's work for it (each
  # look at its message queue is a request to the server): the wineserver whose folder is the
  # prefix's, .../server-DEVICE-INODE in hex.
  wine_server() {
    local folder p
    folder=server-$(stat -c %D "$WINEPREFIX")-$(printf %x "$(stat -c %i "$WINEPREFIX")")
    for p in /proc/[0-9]*; do
      [[ "$(cat "$p/comm" 2>/dev/null)" == wineserver* ]] && [[ "$(readlink "$p/cwd" 2>/dev/null)" == */"$folder" ]] &&
        { echo "${p#/proc/}"; return 0; }
    done
    return 1
  }
  # The title's idle under Wine beside the present-only floor under the same Wine, in turns,
  # the Wine server's time counted beside each program's.
  : >"$tmp/wfloor.cpu"
  : >"$tmp/wgame.cpu"
  for round in $(seq "$idle_rounds"); do
    for program in floor game; do
      case $program in
        floor) exe=$windows_bin/sdl_floor.exe args=(--idle) ;;
        game) exe=$windows_bin/quendrel.exe args=() ;;
      esac
      note "under Wine, the $program idle for 10 s (round $round of $idle_rounds)"
      (cd "$tmp/elsewhere" && exec wine "$exe" "${args[@]}") >"$tmp/w$program.out" 2>"$tmp/w$program.err" &
      running=$!
      pids+=("$running")
      wait_window "$running" "the $program under Wine"
      sleep 2
      server=$(wine_server) || fail "no Wine server for $WINEPREFIX"
      idle_cpu "$running" "$server" >>"$tmp/w$program.cpu"
      kill -TERM "$running" 2>/dev/null || true
      wait "$running" 2>/dev/null || true
      wineserver -k 2>/dev/null || true
      wineserver -w
    done
  done
  note "  under Wine, floor: $(tr '\n' ' ' <"$tmp/wfloor.cpu")% / game: $(tr '\n' ' ' <"$tmp/wgame.cpu")%"
  wfloor_cpu=$(median <"$tmp/wfloor.cpu")
  wcpu=$(median <"$tmp/wgame.cpu")
  row "Windows: CPU idle on the title under Wine, 10 s, median of $idle_rounds" \
    "<= 1.3 x the present-only floor exe, each with its Wine server ($(pct "$wfloor_cpu"); Linux window: $(pct "$cpu"))" \
    "$(pct "$wcpu") = $(ratio "$wcpu" "$wfloor_cpu") x" "$(holds "$wcpu <= 1.3 * $wfloor_cpu")"
else
  note "no Windows build in $windows_bin, or no Wine (make windows): the Windows rows are left out"
fi

# ---- print ----------------------------------------------------------------------------------
echo
echo "Quendrel budgets on $(uname -m), $cores cores, medians of $runs runs"
{
  printf 'figure\tbudget\tmeasured\tok\n'
  printf '%s\n' "${rows[@]}"
} | awk -F'\t' '
  { for (i = 1; i <= NF; i++) { cell[NR, i] = $i; if (length($i) > width[i]) width[i] = length($i) } }
  END {
    for (r = 1; r <= NR; r++) {
      line = ""
      for (i = 1; i <= 4; i++) line = line sprintf(i < 4 ? "%-" width[i] "s | " : "%s", cell[r, i])
      print line
      if (r == 1) { rule = ""; for (i = 1; i <= 4; i++) rule = rule sprintf(i < 4 ? "%s-+-" : "%s", sprintf("%" width[i] "s", "")); gsub(/ /, "-", rule); print rule }
    }
  }'
exit "$failed"
