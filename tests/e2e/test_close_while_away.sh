#!/usr/bin/env bash
# Closing the game while the player is away from it: with its window minimised, or with
# another window in front holding the focus, the game waits drawing nothing, and it still
# hears a close. The close box (through the window manager), SIGTERM (the desktop logging
# out) and SIGINT (Ctrl+C in the terminal) each end it with status 0 at once.
# Usage: test_close_while_away.sh BIN (the game folder: quendrel, gfx/, sfx/)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_close_while_away.sh BIN}" && pwd)
[ -x "$bin/quendrel" ] || e2e_fail "no game at $bin/quendrel"
title="Varnhold: Quendrel"

e2e_start_desktop 1024x768

# Another program's window, to take the focus from the game's.
xmessage -name other -title "Something else" "Something else" >/dev/null 2>&1 &
e2e_pids+=($!)
other_window() { wmctrl -l | awk '/Something else$/ { print $1; exit }' | grep .; }
e2e_wait_for 10 other_window || e2e_fail "the other window did not show"
other=$(other_window)

hidden() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN; }
active_is() { [ "$(printf '0x%08x' "$(xdotool getactivewindow 2>/dev/null)")" = "$1" ]; }

for away in minimised unfocused; do
  for close in close-box SIGTERM SIGINT; do
    # SIGINT as Ctrl+C in a terminal sends it, whatever the shell running this did with it.
    e2e_start_game "$bin" --default-signal=INT SDL_AUDIODRIVER=dummy
    window=$(e2e_wait_window "$title")
    wmctrl -i -a "$window"
    e2e_wait_for 5 active_is "$(printf '0x%08x' "$window")" || e2e_fail "the game's window did not take the focus"
    case $away in
      minimised)
        xdotool windowminimize "$window"
        e2e_wait_for 5 hidden "$window" || e2e_fail "the game's window did not minimise"
        ;;
      unfocused)
        wmctrl -i -a "$other"
        e2e_wait_for 5 active_is "$other" || e2e_fail "the other window did not take the focus"
        ;;
    esac
    # Long enough for the game to have taken in that it is away and to be waiting.
    sleep 0.5
    e2e_alive "$e2e_game_pid" || e2e_fail "$away: the game ended by itself"
    case $close in
      close-box) wmctrl -i -c "$window" ;;
      SIGTERM) kill -TERM "$e2e_game_pid" ;;
      SIGINT) kill -INT "$e2e_game_pid" ;;
    esac
    e2e_wait_exit "$e2e_game_pid" 1
    [ "$e2e_status" -eq 0 ] || e2e_fail "$away, then $close: exit status $e2e_status"
    e2e_note "$away, then $close: exit status 0"
  done
done
