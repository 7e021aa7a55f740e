#!/usr/bin/env bash
# The windowed game on a machine without a display or without sound. Without a display,
# start-up stops with "quendrel: cannot open a display: WHY" and exit status 1. Without an
# audio device the game plays on, silent: its window shows the title, Space takes it to the
# board, and a close request ends it with status 0.
# Usage: test_no_devices.sh BIN (the game folder: quendrel, gfx/, sfx/)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_no_devices.sh BIN}" && pwd)
[ -x "$bin/quendrel" ] || e2e_fail "no game at $bin/quendrel"
title="Varnhold: Quendrel"

# A display number that no X server holds.
free_display=":$((4000 + RANDOM % 1000))"
while [ -e "/tmp/.X11-unix/X${free_display#:}" ]; do free_display=":$((4000 + RANDOM % 1000))"; done

# A session of its own, as a login gives one (without it the Wayland client library adds a
# complaint of its own to standard error when SDL looks for a compositor).
mkdir -m 700 "$e2e_tmp/runtime"

no_display() {
  local how=$1
  shift
  mkdir -p "$e2e_tmp/elsewhere"
  local status=0
  (cd "$e2e_tmp/elsewhere" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
    XDG_RUNTIME_DIR="$e2e_tmp/runtime" "$@" SDL_AUDIODRIVER=dummy timeout 60 "$bin/quendrel") \
    >"$e2e_tmp/game.out" 2>"$e2e_tmp/game.err" || status=$?
  [ "$status" -eq 1 ] || e2e_fail "$how: exit status $status, not 1"
  [ "$(wc -l <"$e2e_tmp/game.err")" -eq 1 ] || e2e_fail "$how: not one line on standard error"
  grep -q '^quendrel: cannot open a display: .' "$e2e_tmp/game.err" ||
    e2e_fail "$how: standard error does not say that no display could be opened"
  e2e_note "$how: $(cat "$e2e_tmp/game.err"), exit status 1"
}

no_display "no DISPLAY"
no_display "no DISPLAY, X11 asked for" SDL_VIDEODRIVER=x11
no_display "DISPLAY naming no server" DISPLAY="$free_display" SDL_VIDEODRIVER=x11

# ---- A machine without sound: no sound server and no sound card ------------------------------
# Standard error holds the game's own line and nothing of the sound and window libraries'.
# Where this machine has a sound card, ALSA has something to say about it, rightly.
sound_card=$(ls /dev/snd/pcmC*D0p 2>/dev/null | head -n 1) || true
no_sound_env=(-u SDL_AUDIODRIVER -u PULSE_SERVER -u PIPEWIRE_REMOTE -u AUDIODEVICE)
mkdir -p "$e2e_tmp/no-sound-home"
if [ -n "$sound_card" ]; then
  e2e_note "this machine has a sound card ($sound_card): the quiet starts without sound are not tried"
else
  # Neither a display nor a session folder: one line, that no display could be opened.
  status=0
  (cd "$e2e_tmp/elsewhere" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
    -u XDG_RUNTIME_DIR "${no_sound_env[@]}" HOME="$e2e_tmp/no-sound-home" timeout 60 "$bin/quendrel") \
    >"$e2e_tmp/game.out" 2>"$e2e_tmp/game.err" || status=$?
  [ "$status" -eq 1 ] || e2e_fail "no display, no sound, no session: exit status $status, not 1"
  [ "$(wc -l <"$e2e_tmp/game.err")" -eq 1 ] && grep -q '^quendrel: cannot open a display: .' "$e2e_tmp/game.err" ||
    e2e_fail "no display, no sound, no session: standard error is not the one line of the game's"
  e2e_note "no display, no sound, no session: $(cat "$e2e_tmp/game.err")"
fi

e2e_start_desktop 1024x768

if [ -z "$sound_card" ]; then
  # A window but no sound: one line that says so, and the game plays on.
  e2e_start_game "$bin" "${no_sound_env[@]}" XDG_RUNTIME_DIR="$e2e_tmp/runtime" HOME="$e2e_tmp/no-sound-home"
  window=$(e2e_wait_window "$title")
  sleep 1
  e2e_alive "$e2e_game_pid" || e2e_fail "without sound the game ended"
  wmctrl -i -c "$window"
  e2e_wait_exit "$e2e_game_pid" 5
  [ "$e2e_status" -eq 0 ] || e2e_fail "without sound: exit status $e2e_status after a close request"
  [ "$(wc -l <"$e2e_tmp/game.err")" -eq 1 ] && grep -q '^quendrel: no sound: .' "$e2e_tmp/game.err" ||
    e2e_fail "without sound, standard error is not the game's one line about it"
  e2e_note "a window without sound: $(cat "$e2e_tmp/game.err"), closed with status 0"
fi

# Shows the title, answers Space with the board, and ends with status 0 on a close request.
plays_silent() {
  local how=$1
  shift
  e2e_start_game "$bin" "$@"
  local window
  window=$(e2e_wait_window "$title")
  read -r x y width height < <(e2e_client_geometry "$window")
  local before="$e2e_tmp/before.png" after="$e2e_tmp/after.png"
  client_shot() {
    e2e_screenshot "$e2e_tmp/shot.png"
    convert "$e2e_tmp/shot.png" -crop "${width}x${height}+${x}+${y}" +repage "$1"
  }
  shows_something() { client_shot "$before" && [ "$(e2e_nonblack_pixels "$before")" -gt 10000 ]; }
  e2e_wait_for 10 shows_something || e2e_fail "$how: the window stays black"
  wmctrl -i -a "$window"
  xdotool key --clearmodifiers space
  # The board differs from the title nearly everywhere; glints alone change a few pixels.
  board_shown() {
    client_shot "$after"
    local differing
    differing=$(compare -metric AE "$before" "$after" null: 2>&1) || true
    [ "${differing%% *}" -gt 20000 ] 2>/dev/null
  }
  e2e_wait_for 10 board_shown || e2e_fail "$how: Space did not take the game to the board"
  e2e_alive "$e2e_game_pid" || e2e_fail "$how: the game ended"
  wmctrl -i -c "$window"
  e2e_wait_exit "$e2e_game_pid" 5
  [ "$e2e_status" -eq 0 ] || e2e_fail "$how: exit status $e2e_status after a close request"
  e2e_note "$how: the game plays silent and closes with status 0"
}

plays_silent "no such audio driver" SDL_AUDIODRIVER=no-such-driver
plays_silent "SDL's dummy audio" SDL_AUDIODRIVER=dummy
