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

for program in bench_assets bench_mixer bench_frames pacing_probe startup_probe audio_probe; do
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

# ---- a private X server with a window manager, and disk audio --------------------------------
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config XDG_CACHE_HOME=$tmp/home/.cache
mkdir -p "$HOME"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q '[0-9]' "$tmp/display" 2>/dev/null && break; sleep 0.05; done
grep -q '[0-9]' "$tmp/display" || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
export DISPLAY=":$(tr -dc '0-9' <"$tmp/display")"
openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.05; done
wmctrl -m >/dev/null 2>&1 || fail "openbox did not start"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER

# ---- start-up, side by side with oggdec -----------------------------------------------------
note "start-up: $runs rounds of oggdec, the game in a window and the headless runner"
printf 'frame 1\n' >"$tmp/frame1"
for ((i = 0; i < runs; i++)); do
  total=0
  for track in title song1 end; do
    t0=$(now_us)
    oggdec -Q -o /dev/null "$bin/sfx/$track.ogg"
    t=$(($(now_us) - t0))
    total=$((total + t))
    echo "$t" >>"$tmp/oggdec_$track"
  done
  echo "$total" >>"$tmp/oggdec_all"
  t0=$(now_us)
  first=$(timeout -s KILL 60 "$benches/startup_probe" 2>>"$tmp/startup.err" | sed -n 's/^first_frame_us=//p')
  [ -n "$first" ] || fail "the start-up probe showed no frame: $(cat "$tmp/startup.err")"
  echo $((first - t0)) >>"$tmp/startup_window"
  t0=$(now_us)
  timeout -s KILL 60 "$bin/quendrel-headless" "$tmp/frame1" >/dev/null
  echo $(($(now_us) - t0)) >>"$tmp/startup_headless"
done
for f in oggdec_title oggdec_song1 oggdec_end oggdec_all startup_window startup_headless; do
  declare "$f=$(awk '{ print $1 / 1000 }' "$tmp/$f" | median)"
done
# shellcheck disable=SC2154
longest=$(printf '%s\n' "$oggdec_title" "$oggdec_song1" "$oggdec_end" | sort -g | tail -n 1)
for kind in window headless; do
  var=startup_$kind
  measured=${!var}
  budget=$(awk -v a="$oggdec_all" 'BEGIN { print 0.7 * a }')
  row "start-up, $kind: exec to first frame" "<= 0.7 x oggdec of the 3 tracks ($(ms "$oggdec_all") ms) = $(ms "$budget") ms" \
    "$(ms "$measured") ms" "$(holds "$cores >= 2 && $measured <= $budget")"
  if [ "$cores" -ge 3 ]; then
    budget=$(awk -v a="$longest" 'BEGIN { print 1.3 * a }')
    row "start-up, $kind (3+ cores)" "<= 1.3 x oggdec of the longest track ($(ms "$longest") ms) = $(ms "$budget") ms" \
      "$(ms "$measured") ms" "$(holds "$measured <= $budget")"
  fi
done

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
SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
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

# ---- pacing in a window -----------------------------------------------------------------------
note "pacing: 600 frames in a window"
timeout -s KILL 120 "$benches/pacing_probe" >"$tmp/pacing" 2>>"$tmp/pacing.err" || fail "pacing probe: $(cat "$tmp/pacing.err")"
sed 's/^/  /' "$tmp/pacing" >&2
read -r total low high after < <(sed -n 's/^pacing total_ms=\([^ ]*\) min_ms=\([^ ]*\) max_ms=\([^ ]*\) after_slow_ms=\([^ ]*\)$/\1 \2 \3 \4/p' "$tmp/pacing")
[ -n "${after:-}" ] || fail "the pacing probe printed no summary"
row "pacing: 600 frames" "10000 +- 2 ms" "$(ms "$total") ms" "$(holds "$total >= 9998 && $total <= 10002")"
row "pacing: each interval" "16 or 17 ms +- 1" "$(ms "$low") .. $(ms "$high") ms" "$(holds "$low >= 15 && $high <= 18")"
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

# ---- the running game: idle CPU on the title, peak memory -------------------------------------
note "the game idle on its title for 10 s"
mkdir -p "$tmp/elsewhere"
(cd "$tmp/elsewhere" && exec "$bin/quendrel") >"$tmp/game.out" 2>"$tmp/game.err" &
game=$!
pids+=("$game")
for _ in $(seq 200); do
  xdotool search --onlyvisible --name '^Varnhold: Quendrel$' >/dev/null 2>&1 && break
  kill -0 "$game" 2>/dev/null || fail "the game ended: $(cat "$tmp/game.err")"
  sleep 0.05
done
sleep 2
ticks() { awk '{ print $14 + $15 }' "/proc/$game/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
t0=$(now_us)
sleep 10
after_ticks=$(ticks)
elapsed_s=$(awk -v t="$(($(now_us) - t0))" 'BEGIN { print t / 1e6 }')
peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$game/status")
kill -TERM "$game"
wait "$game" || fail "the game did not end cleanly: $(cat "$tmp/game.err")"
cpu=$(awk -v a="$before" -v b="$after_ticks" -v hz="$hz" -v s="$elapsed_s" 'BEGIN { print 100 * (b - a) / hz / s }')
row "CPU idle on the title, window, 10 s" "< 3 % of a core" "$(awk -v c="$cpu" 'BEGIN { printf "%.2f", c }') %" "$(holds "$cpu < 3")"
peak_mb=$(awk -v k="$peak_kb" 'BEGIN { print k / 1024 }')
row "peak resident memory, the game" "< 64 MB" "$(ms "$peak_mb") MB" "$(holds "$peak_mb < 64")"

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
    row "web, $browser: gesture to first title frame" "- (desktop, exec to first frame: $(ms "$startup_window") ms)" \
      "$(web first_frame_ms) ms" -
    row "web, $browser: CPU idle on the title, page process, 10 s" \
      "- (desktop window: $(awk -v c="$cpu" 'BEGIN { printf "%.2f", c }') %)" "$(web idle_cpu_percent) %" -
  done
else
  note "no web site in $site (make web): the web figures are left out"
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
