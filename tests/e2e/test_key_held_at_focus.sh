#!/usr/bin/env bash
# A key already down when the game's window gets the focus counts only from its next press:
# Esc held while the game starts (the X server repeating it to the window that now has the
# focus) leaves the title showing; let go and pressed again, it ends the game with status 0.
# Usage: test_key_held_at_focus.sh BIN (the game folder: quendrel, gfx/, sfx/)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_key_held_at_focus.sh BIN}" && pwd)
[ -x "$bin/quendrel" ] || e2e_fail "no game at $bin/quendrel"
title="Varnhold: Quendrel"

e2e_start_desktop
# The server repeats a held key after 200 ms, 30 times a second: well within the wait below.
xset r on
xset r rate 200 30
xdotool keydown Escape
e2e_start_game "$bin" SDL_AUDIODRIVER=dummy
window=$(e2e_wait_window "$title")
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; }
e2e_wait_for 5 focused || e2e_fail "the game's window did not get the focus"
sleep 1.5
e2e_alive "$e2e_game_pid" || { xdotool keyup Escape; e2e_fail "Esc held since before the window had the focus ended the game"; }
e2e_note "Esc held as the window got the focus, 1.5 s of repeats: the game plays on"

xdotool keyup Escape
sleep 0.3
e2e_alive "$e2e_game_pid" || e2e_fail "letting go of the held Esc ended the game"
press_closing Escape
e2e_wait_exit "$e2e_game_pid" 5
[ "$e2e_status" -eq 0 ] || e2e_fail "exit status $e2e_status after Esc pressed again"
e2e_note "Esc let go and pressed again: the game ended with status 0"
