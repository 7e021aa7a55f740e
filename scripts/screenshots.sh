#!/usr/bin/env bash
# Takes the README's screenshots from the running game under Xvfb: the title, the board
# while a skull falls, and the results after a few rounds.
# Usage: scripts/screenshots.sh [BIN] [OUT]   (defaults: build/bin, docs/screenshots)
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "${1:-$here/../build/bin}" && pwd)
out=$(mkdir -p "${2:-$here/../docs/screenshots}" && cd "${2:-$here/../docs/screenshots}" && pwd)
source "$here/../tests/e2e/lib.sh"

e2e_start_desktop 1024x768
e2e_start_game "$bin" SDL_AUDIODRIVER=dummy
window=$(e2e_wait_window "Varnhold: Quendrel")
read -r x y _ _ < <(e2e_client_geometry "$window")
shot() {
  e2e_screenshot "$e2e_tmp/screen.png"
  convert "$e2e_tmp/screen.png" -crop "640x480+${x}+${y}" +repage "$out/$1.png"
}
key() { xdotool key --window "$window" "$@"; }

sleep 2
shot title
key space
sleep 0.3
for round in 1 2 3; do
  key Right
  sleep 0.1
  key Return
  sleep 3.6
done
key Return
sleep 1.3
shot play
sleep 2.5
key Escape
sleep 1.5
shot results
wmctrl -i -c "$window"
e2e_wait_exit "$e2e_game_pid" 2
echo "screenshots in $out"
