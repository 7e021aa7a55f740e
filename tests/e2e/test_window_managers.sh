#!/usr/bin/env bash
# The game's window under the window managers players have: openbox, xfwm4, icewm, fluxbox
# and mutter (GNOME's, on the X server). Under each, by a player's hands:
#  - a click on the window manager's own maximise button, where it draws one, goes
#    fullscreen, and Esc gives back the window;
#  - the window manager's own fullscreen (xfwm4's Alt+F11; a pager's request to the others)
#    is the game's fullscreen: Esc then gives back the window, it does not end the game;
#  - the game's fullscreen taken back to a window by the window manager is the window again,
#    the title showing and the game going on;
#  - F11 there and back twice, each press held a while, and Esc on the title ends the game
#    with status 0.
# Usage: test_window_managers.sh BIN (the game folder: quendrel, gfx/, sfx/)
# With QUENDREL_E2E_SHOTS set to a folder, the picture of every step is copied there.
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_window_managers.sh BIN}" && pwd)
[ -x "$bin/quendrel" ] || e2e_fail "no game at $bin/quendrel"
gfx=$bin/gfx
title="Varnhold: Quendrel"
t=$e2e_tmp

source "$(dirname "$0")/game_round.sh"

in_fullscreen() { client_size "1024 x 768"; }
in_window() { client_size "640 x 480"; }
shown_fullscreen() { xprop -id "$window" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN; }

# The maximise button's middle, from the top-right corner of the window manager's frame, in
# each one's own look as it comes (mutter draws only a close button).
declare -A button_from_right=([openbox]=27 [xfwm4]=39 [icewm]=42 [fluxbox]=27)
declare -A button_from_top=([openbox]=10 [xfwm4]=15 [icewm]=15 [fluxbox]=10)

# The window manager's own way to fullscreen and back: a key of its own, or what a pager or
# a panel asks of it.
wm_fullscreen() {
  case "$wm" in
    xfwm4) press alt+F11 ;;
    *) wmctrl -i -r "$window" -b "$1,fullscreen" ;;
  esac
}

for wm in openbox xfwm4 icewm fluxbox mutter; do
  first=${#e2e_pids[@]}
  e2e_start_xserver 1024x768
  e2e_start_window_manager "$wm"
  e2e_start_game "$bin" SDL_AUDIODRIVER=dummy
  window=$(e2e_wait_window "$title")
  e2e_wait_for 20 title_shown || e2e_fail "$wm: the title is not shown"
  keep_step "$picture" "$wm-title"

  # ---- The maximise button --------------------------------------------------------------------
  if [ -n "${button_from_right[$wm]:-}" ]; then
    maximisable() { xprop -id "$window" _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_MAXIMIZE_HORZ; }
    e2e_wait_for 5 maximisable || e2e_fail "$wm offers no maximise for the window: $(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)"
    read -r left right top _ < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    read -r cx cy cw ch < <(e2e_client_geometry "$window")
    bx=$((cx + cw + right - button_from_right[$wm])) by=$((cy - top + button_from_top[$wm]))
    xdotool mousemove "$bx" "$by"
    sleep 0.2
    e2e_screenshot "$t/shot.png"
    keep_step "$t/shot.png" "$wm-button"
    xdotool click 1
    e2e_wait_for 10 in_fullscreen || e2e_fail "$wm: a click on the maximise button at ($bx, $by) does not go fullscreen: client area ${cw:-?} x ${ch:-?}"
    e2e_alive "$e2e_game_pid" || e2e_fail "$wm: the game ended at a click on the maximise button"
    sleep 0.3
    press Escape
    e2e_wait_for 10 in_window || e2e_fail "$wm: Esc after the maximise button does not give back the window"
    e2e_wait_for 10 title_shown || e2e_fail "$wm: back from the maximise button, the title is not shown"
    e2e_note "$wm: the maximise button at ($bx, $by) gave fullscreen, Esc the window again"
  else
    e2e_note "$wm draws no maximise button"
  fi

  # ---- The window manager's own fullscreen, then Esc ------------------------------------------
  wm_fullscreen add
  e2e_wait_for 10 in_fullscreen || e2e_fail "$wm: its own fullscreen does not fill the screen: client area ${cw:-?} x ${ch:-?}"
  sleep 0.5
  e2e_screenshot "$t/shot.png"
  keep_step "$t/shot.png" "$wm-own-fullscreen"
  e2e_alive "$e2e_game_pid" || e2e_fail "$wm: the game ended in the window manager's fullscreen"
  press Escape
  e2e_wait_for 10 in_window || e2e_fail "$wm: Esc in the window manager's fullscreen does not give back the window: client area ${cw:-?} x ${ch:-?}"
  e2e_alive "$e2e_game_pid" || e2e_fail "$wm: Esc in the window manager's fullscreen ended the game"
  e2e_wait_for 10 title_shown || e2e_fail "$wm: back from its fullscreen, the title is not shown"
  e2e_note "$wm: its own fullscreen was the game's, Esc gave back the window"

  # ---- The game's fullscreen, taken back by the window manager --------------------------------
  press F11
  e2e_wait_for 10 in_fullscreen || e2e_fail "$wm: F11 does not go fullscreen: client area ${cw:-?} x ${ch:-?}"
  e2e_wait_for 5 shown_fullscreen || e2e_fail "$wm: the game's fullscreen is not fullscreen to the window manager"
  sleep 0.5
  wm_fullscreen remove
  e2e_wait_for 10 in_window || e2e_fail "$wm: the game's fullscreen taken back by the window manager is no window of 640 x 480: client area ${cw:-?} x ${ch:-?}"
  e2e_wait_for 10 title_shown || e2e_fail "$wm: the window given back by the window manager does not show the title"
  e2e_alive "$e2e_game_pid" || e2e_fail "$wm: the game ended as the window manager took back its fullscreen"
  e2e_note "$wm: the game's fullscreen taken back by the window manager gave the window again"

  # ---- F11 there and back, twice, and Esc on the title -----------------------------------------
  for round in 1 2; do
    press F11
    e2e_wait_for 10 in_fullscreen || e2e_fail "$wm: F11 in the window (round $round) does not go fullscreen: client area ${cw:-?} x ${ch:-?}"
    press F11
    e2e_wait_for 10 in_window || e2e_fail "$wm: F11 in fullscreen (round $round) does not give back the window: client area ${cw:-?} x ${ch:-?}"
  done
  e2e_wait_for 10 title_shown || e2e_fail "$wm: after F11 there and back twice the title is not shown"
  press_closing Escape
  e2e_wait_exit "$e2e_game_pid" 10
  [ "$e2e_status" -eq 0 ] || e2e_fail "$wm: exit status $e2e_status after Esc on the title"
  e2e_note "$wm: F11 there and back twice, and Esc on the title ended the game with status 0"
  e2e_stop_since "$first"
done
