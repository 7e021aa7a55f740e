#!/usr/bin/env bash
# The windowed game as a player first meets it: started from another folder, it opens a
# 640 x 480 window titled "Varnhold: Quendrel" that shows the title picture at twice its
# size, plays the title music, and ends with status 0 when asked to close.
# Usage: test_window.sh BIN (the game folder: quendrel, or quendrel.exe under Wine; gfx/, sfx/)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_window.sh BIN}" && pwd)
e2e_check_game "$bin"
[ -f "$bin/gfx/title.png" ] || e2e_fail "no title picture at $bin/gfx/title.png"

title="Varnhold: Quendrel"
audio="$e2e_tmp/audio.raw"
bytes_a_second=$((44100 * 2 * 2))

e2e_start_desktop 1024x768
e2e_start_game "$bin" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio"
window=$(e2e_wait_window "$title")
read -r x y width height < <(e2e_client_geometry "$window")
[ "$width" = 640 ] && [ "$height" = 480 ] || e2e_fail "client area is ${width} x ${height}, not 640 x 480"
e2e_note "window $window, client area 640 x 480 at ($x, $y)"

# What the frame should show: the title picture doubled at (64, 16) of the client area, on
# black, where its transparent pixels (the mask colour, or alpha under one half) show black.
expected="$e2e_tmp/expected.png"
case "$(identify -format '%[channels]' "$bin/gfx/title.png")" in
  *a) see_through=(-channel A -threshold 50% +channel -background black -alpha remove) ;;
  *) see_through=(-fill black -opaque '#ff00ff') ;;
esac
convert "$bin/gfx/title.png" "${see_through[@]}" -alpha off -scale 200% "$expected"
[ "$(identify -format '%w %h' "$expected")" = "512 448" ] || e2e_fail "title.png is not 256 x 224"
[ "$(identify -format '%k' "$expected")" -gt 16 ] || e2e_fail "the title picture is too plain to recognise"

# Glints sparkle over the picture (at most six cells of 14 x 14): allow 2 % of its pixels.
allowed=$((512 * 448 / 50))
shot="$e2e_tmp/shot.png"
client="$e2e_tmp/client.png"
# The window may still be on its way to its place when it is first seen (the window manager
# frames it, the game centres it): its place is read again at each look.
shown_right() {
  read -r x y width height < <(e2e_client_geometry "$window")
  e2e_screenshot "$shot"
  convert "$shot" -crop "640x480+${x}+${y}" +repage "$client"
  convert "$client" -crop 512x448+64+16 +repage "$e2e_tmp/picture.png"
  differing=$(compare -metric AE "$e2e_tmp/picture.png" "$expected" null: 2>&1) || true
  [ "${differing%% *}" -le "$allowed" ] 2>/dev/null
}
# The window shows black while the title music decodes; under Wine on a busy machine that
# can take some seconds, so the wait is long (it ends as soon as the title shows).
e2e_wait_for 30 shown_right || e2e_fail "the frame does not show the title picture doubled: $differing pixels differ"
e2e_note "the title picture is shown doubled at ($x, $y) (${differing} of $((512 * 448)) pixels differ, under glints)"

# Around the picture the frame is black.
convert "$client" -fill black -draw 'rectangle 64,16 575,463' "$e2e_tmp/border.png"
border=$(e2e_nonblack_pixels "$e2e_tmp/border.png")
[ "$border" -eq 0 ] || e2e_fail "$border pixels around the picture are not black"

# The title music, in the two seconds of sound that follow the picture's showing.
size_of() { stat -c %s "$audio" 2>/dev/null || echo 0; }
from=$(($(size_of) / 4 * 4))
two_seconds_more() { [ "$(size_of)" -ge $((from + 2 * bytes_a_second)) ]; }
e2e_wait_for 20 two_seconds_more \
  || e2e_fail "the sound device stopped: less than 2 s of sound after the picture showed"
read -r peak loud < <(tail -c +$((from + 1)) "$audio" | head -c $((2 * bytes_a_second)) |
  od -An -v -td2 -w2 |
  awk '{ v = $1 < 0 ? -$1 : $1; if (v > peak) peak = v; if (v > 256) loud++ } END { print peak + 0, loud + 0 }')
[ "$peak" -ge 2000 ] || e2e_fail "the sound is silent or nearly so (peak $peak)"
[ "$loud" -ge 44100 ] || e2e_fail "only $loud of 176400 samples in 2 s are above silence"
e2e_note "title music heard (peak $peak, $loud of 176400 samples above silence)"

# A close request, as the close box sends it: the game ends at once, with status 0.
wmctrl -i -c "$window"
e2e_wait_exit "$e2e_game_pid" 1
[ "$e2e_status" -eq 0 ] || e2e_fail "exit status $e2e_status after a close request"
e2e_note "closed with exit status 0"
