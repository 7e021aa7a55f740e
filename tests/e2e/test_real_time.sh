#!/usr/bin/env bash
# The game's pace on the real clock, in the real window: the trace counts frames, this test
# counts seconds. The title idles at a few per cent of a core, not at a busy loop's cost; on
# the board every Space drops a skull, and each skull falls for as long as its 194 frames take
# at 60 frames a second (3.23 s), within a tenth. A screen watcher reads the board's pixels
# every 2 ms and times the skull from the first frame that shows it to the last; it counts
# the frames too, each of which turns the skull: all 194 of the fall but the last few, where
# the skull has sunk behind its cup, each shown.
# Usage: test_real_time.sh BIN (the game folder: quendrel, or quendrel.exe under Wine; the
# watcher is built beside the Linux game folder, in ../tests/, or named by QUENDREL_SCREEN_WATCH)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_real_time.sh BIN}" && pwd)
e2e_check_game "$bin"
watch=${QUENDREL_SCREEN_WATCH:-$bin/../tests/screen_watch}
[ -x "$watch" ] || e2e_fail "no screen watcher at $watch"
gfx=$bin/gfx
title="Varnhold: Quendrel"
t=$e2e_tmp
source "$(dirname "$0")/game_round.sh"

rounds=3
fall_frames=194
# A tenth either way of the fall's 194 frames at 60 a second, in milliseconds.
fall_low=$((fall_frames * 1000 * 9 / 600))
fall_high=$((fall_frames * 1000 * 11 / 600))
# The frames the watcher sees change the board: a read that comes late under load may see two
# frames as one.
changes_low=$((fall_frames - 8)) changes_high=$((fall_frames + 2))
idle_seconds=5
idle_limit=10 # per cent of a core

e2e_start_desktop 1024x768
e2e_start_game "$bin" SDL_AUDIODRIVER=dummy
window=$(e2e_wait_window "$title")
e2e_wait_for 20 title_shown || e2e_fail "the title is not shown"

# ---- The idle title ---------------------------------------------------------------------------
# The processor time of the game's process, all its threads, in clock ticks.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks "$e2e_game_pid") started=${EPOCHREALTIME/./}
sleep "$idle_seconds"
after=$(ticks "$e2e_game_pid") ended=${EPOCHREALTIME/./}
idle=$(awk -v t=$((after - before)) -v hz="$hz" -v us=$((ended - started)) \
  'BEGIN { printf "%.1f", 100 * t / hz / (us / 1e6) }')
e2e_note "the title idles at $idle % of a core over $idle_seconds s"
awk -v a="$idle" -v b="$idle_limit" 'BEGIN { exit !(a <= b) }' ||
  e2e_fail "the idle title takes $idle % of a core, more than $idle_limit %"

# ---- Rounds on the board ------------------------------------------------------------------------
# A game without a pace uses up most Spaces on the title (open_board); typed again, one may
# get through, and the board's own presses and falls tell what is wrong.
open_board 2
read -r cx cy _ _ < <(e2e_client_geometry "$window")
# The board above the credits: the skull's whole way, the cups and the ring.
area=("$((cx + 64))" "$((cy + 16))" 512 400)
for ((round = 1; round <= rounds; round++)); do
  coproc WATCH { exec "$watch" "${area[@]}" 1000 15000; }
  e2e_pids+=("$WATCH_PID")
  read -r -t 10 said <&"${WATCH[0]}" && [ "$said" = ready ] || e2e_fail "the screen watcher did not start"
  press space
  read -r -t 20 summary <&"${WATCH[0]}" || e2e_fail "the screen watcher gave no summary"
  wait "$WATCH_PID" 2>/dev/null || true
  read -r changes first last < <(sed -n 's/^changes=\([0-9]*\) first_ms=\([0-9.]*\) last_ms=\([0-9.]*\)$/\1 \2 \3/p' <<<"$summary")
  [ -n "${last:-}" ] || e2e_fail "the screen watcher said '$summary'"
  [ "$changes" -gt 0 ] || e2e_fail "Space $round on the board dropped no skull"
  fall=$(awk -v a="$first" -v b="$last" 'BEGIN { printf "%d", b - a }')
  e2e_note "round $round: the skull showed for $fall ms, in $changes changes of the board"
  [ "$fall" -ge "$fall_low" ] && [ "$fall" -le "$fall_high" ] ||
    e2e_fail "round $round: the skull fell for $fall ms, not $fall_low to $fall_high ms ($fall_frames frames at 60 a second, within a tenth)"
  [ "$changes" -ge "$changes_low" ] && [ "$changes" -le "$changes_high" ] ||
    e2e_fail "round $round: the board showed $changes frames of the fall, not $changes_low to $changes_high of its $fall_frames"
done
e2e_note "$rounds Spaces dropped $rounds skulls, each falling within a tenth of its $fall_frames frames at 60 a second"
