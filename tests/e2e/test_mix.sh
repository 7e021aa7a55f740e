#!/usr/bin/env bash
# A whole game heard as a player hears it, through SDL's disk audio driver: the title, the
# board and two rounds with their drops, peg hits and results, the results screen, the
# title again. The recording holds no sample at full scale and no step anywhere, music
# changes included (a channel cut off or started mid-wave would make one).
# Usage: test_mix.sh BIN (the game folder: quendrel, gfx/, sfx/; the checker is built
# beside it in ../tests/)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_mix.sh BIN}" && pwd)
[ -x "$bin/quendrel" ] || e2e_fail "no game at $bin/quendrel"
check=$bin/../tests/recording_check
[ -x "$check" ] || e2e_fail "no recording checker at $check"
title="Varnhold: Quendrel"
audio=$e2e_tmp/audio.raw

e2e_start_desktop 1024x768
e2e_start_game "$bin" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio"
window=$(e2e_wait_window "$title")
press() { xdotool key --window "$window" "$1"; }
at() { awk -v b="$(stat -c %s "$audio" 2>/dev/null || echo 0)" 'BEGIN { printf "%.2f s", b / 176400 }'; }

sleep 1.5
changes=("title to board at $(at)")
press space
sleep 1
press Return
sleep 4
press Return
sleep 4
changes+=("board to results at $(at)")
press Escape
sleep 1.5
changes+=("results to title at $(at)")
press space
sleep 1.5
xdotool key --window "$window" Escape 2>/dev/null || true
e2e_wait_exit "$e2e_game_pid" 5
[ "$e2e_status" -eq 0 ] || e2e_fail "exit status $e2e_status after Esc on the title"
e2e_note "music changed: ${changes[*]}"

read -r _ frames _ peak _ clipped _ step _ where < <("$check" "$audio")
seconds=$(awk -v f="$frames" 'BEGIN { printf "%.1f", f / 44100 }')
e2e_note "recorded $seconds s: peak $peak, $clipped samples at full scale, largest step ratio $step at $where s"
awk -v s="$seconds" 'BEGIN { exit !(s >= 12) }' || e2e_fail "only $seconds s of sound were recorded"
[ "$peak" -ge 2000 ] || e2e_fail "the game is silent or nearly so (peak $peak)"
[ "$clipped" -eq 0 ] || e2e_fail "$clipped samples are stuck at full scale"
awk -v s="$step" 'BEGIN { exit !(s <= 2) }' ||
  e2e_fail "the waveform steps at $where s: a jump $step times any other within 10 ms"
