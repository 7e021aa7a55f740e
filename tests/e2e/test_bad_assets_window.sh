#!/usr/bin/env bash
# The windowed game on a damaged copy of its folder: start-up stops with one line on standard
# error that names the file and what is wrong with it, and exit status 1. Where a display can
# be had, the same words wait in a message box until the player closes it; without one (SDL's
# dummy video) the line is the whole report.
# Usage: test_bad_assets_window.sh BIN (the game folder: quendrel, gfx/, sfx/)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_bad_assets_window.sh BIN}" && pwd)
[ -x "$bin/quendrel" ] || e2e_fail "no game at $bin/quendrel"

# The game finds its assets beside its own executable: copy it, do not link it.
game="$e2e_tmp/game"
# fresh_game FILE BYTES: a copy of the game folder with FILE cut to its first BYTES bytes.
fresh_game() {
  rm -rf "$game"
  mkdir -p "$game"
  cp "$bin/quendrel" "$game/"
  cp -r "$bin/gfx" "$bin/sfx" "$game/"
  head -c "$2" "$bin/$1" >"$game/$1"
}

check_report() {
  local how=$1
  [ "$e2e_status" -eq 1 ] || e2e_fail "$how: exit status $e2e_status, not 1"
  [ "$(cat "$e2e_tmp/game.err")" = "$expected" ] ||
    e2e_fail "$how: standard error is not the one line '$expected'"
}

# No video worth a box: a picture, music (decoded while the platform starts) and an effect.
cases=(
  "gfx/skull.png|100|truncated"
  "sfx/song1.ogg|100|incomplete Vorbis headers"
  "sfx/hit.wav|0|not a WAV or Ogg Vorbis file"
)
for case in "${cases[@]}"; do
  IFS='|' read -r file bytes reason <<<"$case"
  fresh_game "$file" "$bytes"
  expected="quendrel: $file: $reason"
  e2e_start_game "$game" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
  e2e_wait_exit "$e2e_game_pid" 30
  check_report "dummy video, $file cut to $bytes bytes"
  e2e_note "dummy video: '$expected', exit status 1"
done

fresh_game gfx/skull.png 100
expected="quendrel: gfx/skull.png: truncated"

# A desktop: the box shows and the game waits for it.
e2e_start_desktop 1024x768
e2e_start_game "$game" SDL_AUDIODRIVER=dummy
# The box is found through the window manager's list (its caption is typed in a way that
# xdotool's search does not read).
find_box() { wmctrl -l | awk '/Quendrel$/ { print $1; exit }' | grep .; }
e2e_wait_for 20 find_box || e2e_fail "no message box showed"
box=$(find_box)
sleep 0.5
e2e_alive "$e2e_game_pid" || e2e_fail "the game ended without waiting for its message box to close"
[ "$(cat "$e2e_tmp/game.err")" = "$expected" ] ||
  e2e_fail "standard error does not hold '$expected' while the box shows"
e2e_note "message box $box shows, the game waits"

# The player presses Enter on the box's button.
wmctrl -i -a "$box"
box_has_focus() { [ "$(printf '0x%08x' "$(xdotool getactivewindow 2>/dev/null)")" = "$box" ]; }
e2e_wait_for 10 box_has_focus || e2e_fail "the message box did not take the focus"
xdotool key --clearmodifiers Return
e2e_wait_exit "$e2e_game_pid" 10
check_report "message box"
e2e_note "box closed: exit status 1"

# Asked to end while the box shows (the desktop logging out sends SIGTERM, Ctrl+C in the
# terminal SIGINT): the box closes and the game ends with status 1 at once. Killed outright,
# the game cannot close it, but the box goes with the game all the same.
box_count() { wmctrl -l | awk '/Quendrel$/ { n++ } END { print n + 0 }'; }
no_box() { [ "$(box_count)" -eq 0 ]; }
for signal in TERM INT KILL; do
  # SIGINT as Ctrl+C in a terminal sends it, whatever the shell running this did with it.
  e2e_start_game "$game" --default-signal=INT SDL_AUDIODRIVER=dummy
  e2e_wait_for 20 find_box || e2e_fail "SIG$signal: no message box showed"
  e2e_alive "$e2e_game_pid" || e2e_fail "SIG$signal: the game ended before its box closed"
  kill -s "$signal" "$e2e_game_pid"
  e2e_wait_exit "$e2e_game_pid" 1
  if [ "$signal" = KILL ]; then
    [ "$e2e_status" -eq 137 ] || e2e_fail "SIGKILL: exit status $e2e_status"
  else
    check_report "SIG$signal while the box shows"
  fi
  e2e_wait_for 1 no_box || e2e_fail "SIG$signal: the message box is still on the screen"
  e2e_note "SIG$signal while the box shows: the box is gone, exit status $e2e_status"
done
