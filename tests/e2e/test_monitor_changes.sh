#!/usr/bin/env bash
# The monitors as a player meets them when a window is dragged, a laptop undocked or a
# screen's size changed, on the two monitors of e2e_start_two_monitors (1024 x 768 at (0, 0),
# 1280 x 960 at (1024, 0)):
# - the window dragged by its title bar with the pointer onto the second monitor and
#   maximised goes fullscreen there;
# - the second monitor turned off while it holds the fullscreen: the fullscreen goes to the
#   first, and Esc centres the window on the first;
# - the screen made smaller while fullscreen: Esc centres the window on the monitor as it is
#   now, the whole window on it;
# and a close request ends the game with status 0.
# Usage: test_monitor_changes.sh BIN (the game folder: quendrel, gfx/, sfx/)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_monitor_changes.sh BIN}" && pwd)
[ -x "$bin/quendrel" ] || e2e_fail "no game at $bin/quendrel"
title="Varnhold: Quendrel"
t=$e2e_tmp

e2e_start_two_monitors

fullscreen() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN; }
report() { echo "client area ${cw:-?} x ${ch:-?} at (${cx:-?}, ${cy:-?}), outer corner (${ox:-?}, ${oy:-?}); monitors $(e2e_monitors)"; }

window=
# fullscreen_at "X Y W H": the game fullscreen with its client area there.
fullscreen_at() {
  local id
  id=$(e2e_game_window) && [ -n "$id" ] && fullscreen "$id" || return 1
  window=$id
  read -r cx cy cw ch < <(e2e_client_geometry "$window")
  [ "$cx $cy $cw $ch" = "$1" ]
}
# window_at X Y: the game in a 640 x 480 window, its outer corner at (X, Y).
window_at() {
  local id
  id=$(e2e_game_window) && [ -n "$id" ] && ! fullscreen "$id" || return 1
  window=$id
  read -r cx cy cw ch < <(e2e_client_geometry "$window")
  read -r ox oy < <(outer_corner "$window")
  [ "$cw $ch $ox $oy" = "640 480 $1 $2" ]
}
maximise() { wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz; }
escape() { xdotool key --window "$window" Escape 2>/dev/null || true; }

e2e_start_game "$bin" SDL_AUDIODRIVER=dummy
e2e_wait_window "$title" >/dev/null
e2e_wait_for 10 window_at 192 144 || e2e_fail "the window does not open centred on the first monitor: $(report)"

# ---- Dragged by the title bar, as a player does ---------------------------------------------
# The pointer goes down on the title bar's middle (between the outer corner and the client
# area), moves in steps as a hand does, and comes up with the corner near (1393, 232).
grab_x=$((ox + 320)) grab_y=$(((oy + cy) / 2))
xdotool mousemove "$grab_x" "$grab_y"
sleep 0.2
xdotool mousedown 1
for step in $(seq 1 20); do
  xdotool mousemove "$((grab_x + step * 1201 / 20))" "$((grab_y + step * 88 / 20))"
  sleep 0.03
done
sleep 0.2
xdotool mouseup 1
on_second() { read -r ox oy < <(outer_corner "$window") && [ "$ox" -ge 1300 ] && [ "$oy" -ge 200 ]; }
e2e_wait_for 5 on_second || e2e_fail "the drag did not take the window to the second monitor: $(report)"
e2e_note "dragged by its title bar: outer corner ($ox, $oy)"
maximise
e2e_wait_for 10 fullscreen_at "1024 0 1280 960" ||
  e2e_fail "dragged to the second monitor and maximised, the game is not fullscreen there: $(report)"
e2e_note "maximised: fullscreen on the second monitor"

# ---- The monitor holding the fullscreen turned off ------------------------------------------
xrandr --output DUMMY1 --off
e2e_wait_for 10 fullscreen_at "0 0 1024 768" ||
  e2e_fail "with the second monitor off, the fullscreen is not on the first: $(report)"
e2e_note "second monitor off: fullscreen on the first"
escape
e2e_wait_for 10 window_at 192 144 ||
  e2e_fail "Esc with the second monitor off does not centre the window on the first: $(report)"
e2e_note "Esc: the window centred on the first monitor, outer corner ($ox, $oy)"

# ---- The screen made smaller while fullscreen -----------------------------------------------
maximise
e2e_wait_for 10 fullscreen_at "0 0 1024 768" || e2e_fail "maximised, the game is not fullscreen: $(report)"
xrandr --output DUMMY0 --mode 800x600 --fb 800x600 ||
  e2e_fail "the screen cannot be made 800 x 600: $(xrandr 2>&1 | head -n 5)"
e2e_wait_for 10 fullscreen_at "0 0 800 600" || e2e_fail "on the smaller screen, the fullscreen does not fill it: $(report)"
escape
# Centred by the rule on 800 x 600: the outer corner at (400 - 320, 300 - 240).
e2e_wait_for 10 window_at 80 60 ||
  e2e_fail "Esc on the smaller screen does not centre the window on it at (80, 60): $(report)"
e2e_note "screen 800 x 600: Esc centres the window at ($ox, $oy)"

wmctrl -i -c "$window"
e2e_wait_exit "$e2e_game_pid" 5
[ "$e2e_status" -eq 0 ] || e2e_fail "exit status $e2e_status after a close request"
e2e_note "closed with exit status 0"
