#!/usr/bin/env bash
# A high-DPI desktop on a small monitor: the window takes the largest scale in halves, no more
# than the desktop asks for, at which it lies within the monitor's work area with the window
# manager's frame round it, centred as the game centres it; its frame is on the screen. At
# 192 dpi on a 1024 x 768 screen that is 1 (640 x 480), not 2 (1280 x 960 with its title bar
# and close box off the screen), and at 768 dpi the same; at 192 dpi on 1280 x 800 and at
# 144 dpi on 1440 x 900 it is 1.5 (960 x 720), or 1 where a panel leaves too little.
# Usage: test_window_fits.sh BIN (the game folder: quendrel, gfx/, sfx/)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_window_fits.sh BIN}" && pwd)
e2e_check_game "$bin"
title="Varnhold: Quendrel"
t=$e2e_tmp

# openbox puts every new window at (10, 10), so that only the game centres it.
e2e_only_the_game_places_windows

# panel HEIGHT WIDTH SCREEN_HEIGHT: a window that keeps HEIGHT pixels along the bottom of the
# screen from other windows (_NET_WM_STRUT), as a desktop's task bar does; openbox takes them
# out of the work area (_NET_WORKAREA).
panel() {
  local height=$1 width=$2 screen_h=$3 id
  xmessage -name panel -geometry "${width}x${height}+0+$((screen_h - height))" panel >/dev/null 2>&1 &
  e2e_pids+=($!)
  panel_window() { id=$(xdotool search --class xmessage 2>/dev/null | head -n 1) && [ -n "$id" ]; }
  e2e_wait_for 10 panel_window || e2e_fail "the panel did not show"
  xprop -id "$id" -f _NET_WM_STRUT 32c -set _NET_WM_STRUT "0,0,0,$height"
  area() { [ "$(xprop -root -notype _NET_WORKAREA | cut -d= -f2 | cut -d, -f1-4)" = " 0, 0, $width, $((screen_h - height))" ]; }
  e2e_wait_for 5 area || e2e_fail "the panel leaves the work area $(xprop -root -notype _NET_WORKAREA)"
}

# check SCREEN DPI PANEL WIDTH HEIGHT: on SCREEN at DPI, with a panel of PANEL pixels (0: none),
# the client area is WIDTH x HEIGHT, its frame on the screen, centred on it.
check() {
  local screen=$1 dpi=$2 panel_height=$3 want_w=$4 want_h=$5
  local screen_w=${screen%x*} screen_h=${screen#*x}
  local first=${#e2e_pids[@]}
  e2e_start_desktop "$screen"
  echo "Xft.dpi: $dpi" | xrdb -merge
  [ "$panel_height" -eq 0 ] || panel "$panel_height" "$screen_w" "$screen_h"
  e2e_start_game "$bin" SDL_AUDIODRIVER=dummy
  window=$(e2e_wait_window "$title")
  local cx cy cw ch
  sized() {
    read -r cx cy cw ch < <(e2e_client_geometry "$window")
    [ "$cw" = "$want_w" ] && [ "$ch" = "$want_h" ]
  }
  e2e_wait_for 10 sized ||
    e2e_fail "$screen at $dpi dpi, a panel of $panel_height: the client area is $cw x $ch, not $want_w x $want_h"
  local left right top bottom
  IFS=', ' read -r left right top bottom < <(xprop -id "$window" -notype _NET_FRAME_EXTENTS | cut -d= -f2)
  # Centred in the desktop's units: within a pixel of the middle in the screen's.
  local corner want_x=$((screen_w / 2 - want_w / 2)) want_y=$((screen_h / 2 - want_h / 2))
  near() { [ "$1" -ge $(($2 - 1)) ] && [ "$1" -le $(($2 + 1)) ]; }
  at_corner() { corner=$(outer_corner "$window"); near "${corner% *}" "$want_x" && near "${corner#* }" "$want_y"; }
  e2e_wait_for 5 at_corner || e2e_fail "$screen at $dpi dpi: the frame's corner is at $corner, not $want_x $want_y"
  local x=${corner% *} y=${corner#* }
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + left + cw + right)) -le "$screen_w" ] &&
    [ $((y + top + ch + bottom)) -le "$((screen_h - panel_height))" ] ||
    e2e_fail "$screen at $dpi dpi: the window and its frame ($left, $right, $top, $bottom) at $corner leave the work area"
  e2e_screenshot "$t/shot.png"
  keep_step "$t/shot.png" "$screen-$dpi-dpi-panel-$panel_height"
  e2e_note "$screen at $dpi dpi, a panel of $panel_height: $cw x $ch with its frame on the screen at $corner"
  kill -TERM "$e2e_game_pid"
  e2e_wait_exit "$e2e_game_pid" 10
  [ "$e2e_status" -eq 0 ] || e2e_fail "$screen at $dpi dpi: exit status $e2e_status"
  e2e_stop_since "$first"
}

check 1024x768 192 0 640 480
check 1024x768 768 0 640 480
check 1280x800 192 0 960 720
check 1440x900 144 0 960 720
check 1440x900 144 100 640 480
