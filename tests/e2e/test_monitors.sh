#!/usr/bin/env bash
# Two monitors side by side, 1024 x 768 at (0, 0) and 1280 x 960 at (1024, 0), on an X
# server whose RandR outputs are the monitors, as a desktop with two screens has them. The
# game opens centred on the first by the window rule; moved to the second and maximised,
# it goes fullscreen on the second; Esc brings its window back centred on the second (the
# rule on that monitor's rectangle: outer corner at (1024 + 1280 / 2 - 320, 960 / 2 - 240));
# maximised again it fills the second again; a close request ends it with status 0.
# Usage: test_monitors.sh BIN (the game folder: quendrel, gfx/, sfx/)
# With QUENDREL_E2E_SHOTS set to a folder, the picture of every step is copied there.
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_monitors.sh BIN}" && pwd)
[ -x "$bin/quendrel" ] || e2e_fail "no game at $bin/quendrel"
gfx=$bin/gfx
title="Varnhold: Quendrel"
t=$e2e_tmp

# Openbox leaves a new window where the game asks for it. SDL opens a window with its client
# area centred on a monitor, which puts the outer corner up and left of where the game's rule
# wants it: only the game's own placement meets the rule.
e2e_start_two_monitors
e2e_note "two monitors: $(e2e_monitors)"

# ---- What the frame shows: the title, glints masked ---------------------------------------
convert -size 640x480 xc:black \
  \( "$gfx/title.png" -alpha off -fill black -opaque '#ff00ff' -sample 200% \) -geometry +64+16 -composite \
  "$t/title-frame.png"
glint_boxes=()
for spot in "200 396" "90 396" "160 328" "278 280" "200 168" "56 182"; do
  read -r gx gy <<<"$spot"
  glint_boxes+=(-draw "rectangle $((64 + gx - 9)),$((16 + gy - 9)) $((64 + gx + 9)),$((16 + gy + 9))")
done
convert "$t/title-frame.png" -fill black "${glint_boxes[@]}" "$t/title-masked.png"
# shows_title IMAGE: a 640 x 480 frame that is the title, glints aside.
shows_title() {
  convert "$1" -fill black "${glint_boxes[@]}" "$t/masked.png"
  local count
  count=$(compare -metric AE "$t/masked.png" "$t/title-masked.png" null: 2>&1) || true
  [ "${count%% *}" = 0 ]
}

fullscreen() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN; }

window=
# placed_window X Y: a 640 x 480 window, not fullscreen, its outer corner at (X, Y),
# showing the title.
placed_window() {
  local id
  id=$(e2e_game_window) && [ -n "$id" ] && ! fullscreen "$id" || return 1
  window=$id
  read -r cx cy cw ch < <(e2e_client_geometry "$window")
  read -r ox oy < <(outer_corner "$window")
  [ "$cw" = 640 ] && [ "$ch" = 480 ] && [ "$ox" = "$1" ] && [ "$oy" = "$2" ] || return 1
  e2e_screenshot "$t/shot.png"
  convert "$t/shot.png" -crop "640x480+${cx}+${cy}" +repage "$t/client.png"
  shows_title "$t/client.png"
}
# fullscreen_on_second: the second monitor's 1280 x 960 filled by the frame at twice its
# size, the first monitor without the game.
fullscreen_on_second() {
  local id
  id=$(e2e_game_window) && [ -n "$id" ] && fullscreen "$id" || return 1
  window=$id
  read -r cx cy cw ch < <(e2e_client_geometry "$window")
  [ "$cx $cy $cw $ch" = "1024 0 1280 960" ] || return 1
  e2e_screenshot "$t/shot.png"
  convert "$t/shot.png" -crop 1280x960+1024+0 +repage -sample 50% "$t/second.png"
  shows_title "$t/second.png"
}
report() { echo "client area ${cw:-?} x ${ch:-?} at (${cx:-?}, ${cy:-?}), outer corner (${ox:-?}, ${oy:-?})"; }

e2e_start_game "$bin" SDL_AUDIODRIVER=dummy
e2e_wait_window "$title" >/dev/null
e2e_wait_for 10 placed_window 192 144 ||
  e2e_fail "the window does not open centred on the first monitor at (192, 144): $(report)"
keep_step "$t/shot.png" monitors-1-first
e2e_note "opened centred on the first monitor: outer corner ($ox, $oy)"

# The player takes the window over to the second monitor.
wmctrl -i -r "$window" -e 0,1500,300,-1,-1
on_second() { read -r ox oy < <(outer_corner "$window") && [ "$ox" -ge 1024 ]; }
e2e_wait_for 5 on_second || e2e_fail "the window did not move to the second monitor: $(report)"
wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
e2e_wait_for 10 fullscreen_on_second ||
  e2e_fail "maximised on the second monitor, the game is not fullscreen there: $(report)"
keep_step "$t/shot.png" monitors-2-fullscreen-second
e2e_note "maximised on the second monitor: fullscreen there, 1280 x 960 at (1024, 0)"

xdotool key --window "$window" Escape 2>/dev/null || true
e2e_wait_for 10 placed_window 1344 240 ||
  e2e_fail "Esc does not bring the window back centred on the second monitor at (1344, 240): $(report)"
keep_step "$t/shot.png" monitors-3-window-second
e2e_alive "$e2e_game_pid" || e2e_fail "the game ended on Esc in fullscreen"
e2e_note "Esc: the window centred on the second monitor, outer corner ($ox, $oy)"

wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
e2e_wait_for 10 fullscreen_on_second ||
  e2e_fail "maximised again, the game is not fullscreen on the second monitor: $(report)"
e2e_note "maximised again: fullscreen on the second monitor"

wmctrl -i -c "$window"
e2e_wait_exit "$e2e_game_pid" 5
[ "$e2e_status" -eq 0 ] || e2e_fail "exit status $e2e_status after a close request"
e2e_note "closed with exit status 0"
