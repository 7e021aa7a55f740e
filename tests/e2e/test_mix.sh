#!/usr/bin/env bash
# A whole game heard as a player hears it, through SDL's disk audio driver: the title, the
# board and two rounds with their drops, peg hits and results, the results screen, the
# title again. The recording holds no sample at full scale and no step anywhere, music
# changes included (a channel cut off or started mid-wave would make one), and every effect
# of a round (its opening, the drop with the first peg hit, each later peg hit and the
# sting) stands 2 to 6 LU over the music of its moment, the 400 ms before it, the opening
# 2 to 4 LU, the first round's like every other.
# Usage: test_mix.sh BIN (the game folder: quendrel, gfx/, sfx/; the checker is built
# beside it in ../tests/)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_mix.sh BIN}" && pwd)
[ -x "$bin/quendrel" ] || e2e_fail "no game at $bin/quendrel"
check=$bin/../tests/recording_check
effects=$bin/../tests/effects_check
[ -x "$check" ] || e2e_fail "no recording checker at $check"
[ -x "$effects" ] || e2e_fail "no effects checker at $effects"
title="Varnhold: Quendrel"
audio=$e2e_tmp/audio.raw

e2e_start_desktop 1024x768
e2e_start_game "$bin" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio"
window=$(e2e_wait_window "$title")
press() { xdotool key --window "$window" "$1"; }
seconds() { awk -v b="$(stat -c %s "$audio" 2>/dev/null || echo 0)" 'BEGIN { printf "%.3f", b / 176400 }'; }
at() { awk -v b="$(stat -c %s "$audio" 2>/dev/null || echo 0)" 'BEGIN { printf "%.2f s", b / 176400 }'; }

sleep 1.5
changes=("title to board at $(at)")
board=$(seconds)
press space
# Each drop after the music alone for a while, so that the music can be found and taken
# away around it: the first round's sting is over before the second drop.
sleep 2
drops=("$(seconds)")
press Return
sleep 6.5
drops+=("$(seconds)")
press Return
sleep 5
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

read -r _ frames _ peak _ clipped _ step _ where _ click _ clickAt < <("$check" "$audio")
seconds=$(awk -v f="$frames" 'BEGIN { printf "%.1f", f / 44100 }')
e2e_note "recorded $seconds s: peak $peak, $clipped samples at full scale, largest step ratio $step at $where s, top of the band $click at $clickAt s"
awk -v s="$seconds" 'BEGIN { exit !(s >= 12) }' || e2e_fail "only $seconds s of sound were recorded"
[ "$peak" -ge 2000 ] || e2e_fail "the game is silent or nearly so (peak $peak)"
[ "$clipped" -eq 0 ] || e2e_fail "$clipped samples are stuck at full scale"
# Over 19.5 kHz the music files peak at 35 (sample units) and the effects at 20, before the
# mix lowers them: even all at once they stay under 50, whatever game is played. A step of
# 2000 comes to about 116 there.
click_limit=100
[ "$click" -le "$click_limit" ] ||
  e2e_fail "the waveform steps at $clickAt s: $click over 19.5 kHz (at most $click_limit)"
read -r _ _ _ _ _ _ _ _ _ _ _ stepped _ _ < <("$check" "$audio" --add-step 7.3 2000)
[ "$stepped" -gt "$click_limit" ] ||
  e2e_fail "a step of 2000 added at 7.3 s gives only $stepped over 19.5 kHz: steps would go unseen"

# Each round's effects over the board's music of their moment, as the mix gave it: the
# opening (the drop and the first peg hit, heard together), the two later peg hits and the
# sting, each heard 2 to 6 LU over the music of the 400 ms before it, the opening 2 to 4 LU.
measured=$("$effects" "$audio" "$bin/sfx/song1.ogg" "$board" "${drops[@]}") ||
  e2e_fail "the effects could not be measured: $measured"
for dropped in "${drops[@]}"; do
  count=$(awk -v d="$dropped" '$1 == "drop" && sprintf("%.2f", $2) == sprintf("%.2f", d)' <<<"$measured" | wc -l)
  [ "$count" -eq 4 ] ||
    e2e_fail "the round dropped at $dropped s has $count effects heard, not its opening, two later hits and its sting: $measured"
done
while read -r _ dropped _ k _ start _ music _ loudest _ over _ fit; do
  e2e_note "drop at $dropped s, effect $k at $start s: music $music LUFS, effect $loudest LUFS, $over LU over (music taken away to $fit dB)"
  awk -v f="$fit" 'BEGIN { exit !(f <= -20) }' ||
    e2e_fail "the board's music was not found in the recording before the drop at $dropped s"
  if [ "$k" -eq 0 ]; then low=2 high=4; else low=2 high=6; fi
  awk -v o="$over" -v l="$low" -v h="$high" 'BEGIN { exit !(o >= l && o <= h) }' ||
    e2e_fail "effect $k of the round at $dropped s stands $over LU over the music of its moment (from $low to $high)"
done <<<"$measured"
