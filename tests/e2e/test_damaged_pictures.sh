#!/usr/bin/env bash
# Pictures that go bad, as a player may meet them: one damaged while the game runs, which F1
# then fails to reload, and a title picture far larger than the window.
# Usage: test_damaged_pictures.sh BIN (the game folder: quendrel, gfx/, sfx/)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_damaged_pictures.sh BIN}" && pwd)
[ -x "$bin/quendrel" ] || e2e_fail "no game at $bin/quendrel"
title="Varnhold: Quendrel"

game="$e2e_tmp/game"
fresh_game() {
  rm -rf "$game"
  mkdir -p "$game"
  cp "$bin/quendrel" "$game/"
  cp -r "$bin/gfx" "$bin/sfx" "$game/"
}

# The part of the client area where the title picture is drawn.
picture_shown() {
  local window=$1 out=$2
  read -r cx cy _ _ < <(e2e_client_geometry "$window")
  e2e_screenshot "$e2e_tmp/shot.png"
  convert "$e2e_tmp/shot.png" -crop "512x448+$((cx + 64))+$((cy + 16))" +repage "$out"
}

e2e_start_desktop 1024x768

# ---- F1 after a picture was damaged ---------------------------------------------------
fresh_game
e2e_start_game "$game" SDL_AUDIODRIVER=dummy
window=$(e2e_wait_window "$title")
# The window shows before its first title frame: the title music is decoded meanwhile.
title_shown() {
  picture_shown "$window" "$e2e_tmp/before.png"
  shown=$(e2e_nonblack_pixels "$e2e_tmp/before.png")
  [ "$shown" -gt 100000 ]
}
e2e_wait_for 5 title_shown || e2e_fail "the title picture does not show ($shown pixels not black)"

head -c 100 "$bin/gfx/title.png" >"$game/gfx/title.png"
expected="quendrel: cannot reload the pictures: gfx/title.png: truncated"
said_once() { [ "$(grep -cxF "$expected" "$e2e_tmp/game.err")" -eq "$1" ]; }
press() { xdotool key --window "$window" "$1"; }

press F1
e2e_wait_for 5 said_once 1 || e2e_fail "F1 on a damaged picture: standard error does not say '$expected'"
sleep 0.5
e2e_alive "$e2e_game_pid" || e2e_fail "F1 on a damaged picture ended the game"
picture_shown "$window" "$e2e_tmp/after.png"
differing=$(compare -metric AE "$e2e_tmp/before.png" "$e2e_tmp/after.png" null: 2>&1) || true
# Glints sparkle over the picture (at most six cells of 14 x 14).
[ "${differing%% *}" -le $((6 * 14 * 14)) ] ||
  e2e_fail "after the failed reload the title picture is not the one in use before ($differing pixels differ)"
[ "$(wc -l <"$e2e_tmp/game.err")" -eq 1 ] || e2e_fail "the failed reload said more than one line"
e2e_note "F1 on a damaged picture: '$expected', the game plays on with its pictures"

# Mended, the picture reloads: smoothed this time, and nothing more is said.
cp "$bin/gfx/title.png" "$game/gfx/title.png"
press F1
smoothed() {
  picture_shown "$window" "$e2e_tmp/smoothed.png"
  differing=$(compare -metric AE "$e2e_tmp/before.png" "$e2e_tmp/smoothed.png" null: 2>&1) || true
  [ "${differing%% *}" -gt $((6 * 14 * 14)) ]
}
e2e_wait_for 5 smoothed || e2e_fail "F1 on the mended picture did not smooth the pictures"
said_once 1 || e2e_fail "the successful reload wrote to standard error"
wmctrl -i -c "$window"
e2e_wait_exit "$e2e_game_pid" 2
[ "$e2e_status" -eq 0 ] || e2e_fail "exit status $e2e_status after the reloads"
e2e_note "F1 on the mended picture smooths the pictures; closed with exit status 0"

# ---- a title picture of 8192 x 8192 ---------------------------------------------------
# A crisp picture drawn at twice its size is drawn from a copy made at that size; one of
# 16384 x 16384 would take a gigabyte. The picture is drawn scaled instead, within a few
# seconds, without the game taking gigabytes.
fresh_game
convert -size 8192x8192 xc:'#4080c0' -fill '#c08040' -draw 'rectangle 0,0 63,63' \
  -depth 8 -define png:color-type=2 "$game/gfx/title.png"
e2e_start_game "$game" SDL_AUDIODRIVER=dummy
window=$(e2e_wait_window "$title" 30)
blue_shown() {
  picture_shown "$window" "$e2e_tmp/huge.png"
  # The picture's top-left 256 x 224 pixels, doubled: its corner square of 64, then blue.
  [ "$(convert "$e2e_tmp/huge.png" -format '%[hex:p{300,300}]' info:)" = 4080C0 ] &&
    [ "$(convert "$e2e_tmp/huge.png" -format '%[hex:p{60,60}]' info:)" = C08040 ]
}
e2e_wait_for 20 blue_shown || e2e_fail "the 8192 x 8192 title picture is not drawn"
peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$e2e_game_pid/status")
[ "$peak" -lt $((3 * 1024 * 1024)) ] || e2e_fail "the game took $((peak / 1024)) MiB for an 8192 x 8192 picture"
wmctrl -i -c "$window"
e2e_wait_exit "$e2e_game_pid" 5
[ "$e2e_status" -eq 0 ] || e2e_fail "exit status $e2e_status with the 8192 x 8192 title"
e2e_note "an 8192 x 8192 title is drawn scaled, the game's peak was $((peak / 1024)) MiB; exit status 0"
