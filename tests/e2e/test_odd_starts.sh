#!/usr/bin/env bash
# The game started in ways few players start it: with six file descriptors to its name (it
# plays, its window named from the first frame, though Xlib's locale files find none left to
# read the name through), and from a folder whose path is longer than the system allows (one
# line that says so, status 1, where today's SDL says nothing).
# Usage: test_odd_starts.sh BIN (the game folder: quendrel, gfx/, sfx/)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_odd_starts.sh BIN}" && pwd)
e2e_check_game "$bin"
title="Varnhold: Quendrel"
t=$e2e_tmp

# ---- Six file descriptors ----------------------------------------------------------------
e2e_start_desktop
# The game with FILES descriptors at most, none open but the standard three.
start_with_files() {
  mkdir -p "$t/elsewhere"
  (
    for fd in $(ls "/proc/$BASHPID/fd"); do
      [ "$fd" -le 2 ] || eval "exec $fd>&-" 2>/dev/null || true
    done
    cd "$t/elsewhere" && ulimit -n "$1" && exec env LANG=C.UTF-8 SDL_AUDIODRIVER=dummy "$bin/quendrel"
  ) >"$t/game.out" 2>"$t/game.err" &
  e2e_game_pid=$!
  e2e_pids+=("$e2e_game_pid")
}
title_shown() { e2e_game_window_lit; }
start_with_files 6
# Found by its name: a window that shows its first frame unnamed is not found at all.
e2e_wait_for 20 title_shown ||
  e2e_fail "with six file descriptors no window named '$title' shows the title (the window manager lists: $(wmctrl -l | cut -d' ' -f4- | tr '\n' ';'))"
kill -TERM "$e2e_game_pid"
e2e_wait_exit "$e2e_game_pid" 5
[ "$e2e_status" -eq 0 ] || e2e_fail "with six file descriptors the game ended with status $e2e_status"
e2e_note "six file descriptors: the window named '$title' shows the title, status 0"

# ---- A path longer than the system allows ----------------------------------------------------------------
# Folders of 200 letters, 22 deep: 4,400 bytes, over Linux's 4,096. Each is entered in turn,
# as no single path to the last may be named.
deep=$t/deep
mkdir "$deep"
name=$(printf 'd%.0s' $(seq 200))
(
  cd "$deep"
  for _ in $(seq 22); do mkdir "$name" && cd "$name"; done
  cp "$bin/quendrel" .
  cp -r "$bin/gfx" "$bin/sfx" .
  status=0
  DISPLAY=:999 WAYLAND_DISPLAY=none SDL_AUDIODRIVER=dummy timeout 20 ./quendrel 2>"$t/deep.err" || status=$?
  echo "$status" >"$t/deep.status"
)
[ "$(cat "$t/deep.status")" -eq 1 ] || e2e_fail "from a path of 4,400 bytes the game ended with status $(cat "$t/deep.status")"
[ "$(cat "$t/deep.err")" = "quendrel: cannot find the program's folder: the path to it is longer than the system allows (4096 bytes)" ] ||
  e2e_fail "from a path of 4,400 bytes standard error is '$(cat "$t/deep.err")'"
e2e_note "a path of 4,400 bytes: $(cat "$t/deep.err"), status 1"
