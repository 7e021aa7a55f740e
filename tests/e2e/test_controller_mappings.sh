#!/usr/bin/env bash
# The gamecontrollerdb.txt beside the program cannot hold the game back: with one of 100,000
# controllers' mappings (16 MB) the window opens and shows the title as without it, a line
# says that only the first MiB was read, and a close request (SIGTERM, the window manager's
# close) ends the game within half a second while the mappings go in. An empty file is no
# news; a link that leads round in a loop is one line with its cause, and the game plays on.
# Usage: test_controller_mappings.sh BIN (the game folder: quendrel, gfx/, sfx/)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_controller_mappings.sh BIN}" && pwd)
e2e_check_game "$bin"
title="Varnhold: Quendrel"
t=$e2e_tmp

# The game finds the file beside its own program: a copy of the game folder.
game=$t/game
mkdir -p "$game"
cp "$bin/quendrel" "$game/"
cp -r "$bin/gfx" "$bin/sfx" "$game/"
db=$game/gamecontrollerdb.txt
awk 'BEGIN {
  for (i = 0; i < 100000; i++)
    printf "03000000%08x%016x,Pad %d,a:b0,b:b1,back:b6,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftx:a0,lefty:a1,start:b7,x:b2,y:b3,platform:Linux,\n", i, i * 7919, i
}' >"$db"

e2e_start_desktop
# The title is on the screen: the window's client area is the title picture's colours, not
# black.
title_shown() { e2e_game_window_lit; }
# close HOW: SIGTERM to the game, or the window manager's close of its window.
close() {
  if [ "$1" = SIGTERM ]; then kill -TERM "$e2e_game_pid"; else wmctrl -i -c "$window"; fi
}

for how in SIGTERM "the close box"; do
  e2e_start_game "$game" SDL_AUDIODRIVER=dummy
  e2e_wait_for 10 title_shown || e2e_fail "with 100,000 mappings beside it the game showed no title within 10 s"
  close "$how"
  e2e_wait_exit "$e2e_game_pid" 0.5
  [ "$e2e_status" -eq 0 ] || e2e_fail "$how while the mappings go in: exit status $e2e_status"
  [ "$(cat "$t/game.err")" = "quendrel: the controller mappings in $db are longer than 1 MiB: only the first MiB was read" ] ||
    e2e_fail "standard error is not the one line about the first MiB"
  e2e_note "100,000 mappings: the title shown, $how answered within 0.5 s, one line about the first MiB"
done
keep_step "$t/client.png" many-mappings

: >"$db"
e2e_start_game "$game" SDL_AUDIODRIVER=dummy
e2e_wait_for 10 title_shown || e2e_fail "with an empty mappings file the game showed no title"
kill -TERM "$e2e_game_pid"
e2e_wait_exit "$e2e_game_pid" 5
[ "$e2e_status" -eq 0 ] && [ ! -s "$t/game.err" ] ||
  e2e_fail "an empty mappings file: status $e2e_status, standard error '$(cat "$t/game.err")'"
e2e_note "an empty mappings file: no word, status 0"

rm "$db"
ln -s gamecontrollerdb.txt "$db"
e2e_start_game "$game" SDL_AUDIODRIVER=dummy
e2e_wait_for 10 title_shown || e2e_fail "with a mappings file that links to itself the game showed no title"
kill -TERM "$e2e_game_pid"
e2e_wait_exit "$e2e_game_pid" 5
[ "$e2e_status" -eq 0 ] &&
  [ "$(cat "$t/game.err")" = "quendrel: cannot read the controller mappings in $db: Too many levels of symbolic links" ] ||
  e2e_fail "a mappings file that links to itself: status $e2e_status, standard error '$(cat "$t/game.err")'"
e2e_note "a mappings file that links to itself: one line with its cause, status 0"
