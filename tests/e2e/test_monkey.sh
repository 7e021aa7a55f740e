#!/usr/bin/env bash
# Thirty seconds of a monkey at the real window: random keys, maximising, F1, minimising and
# restoring, and Esc wherever it cannot quit. The game must keep its window, keep drawing and
# keep answering, and a close request must then end it with status 0.
# Usage: test_monkey.sh BIN (the game folder: quendrel, gfx/, sfx/)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_monkey.sh BIN}" && pwd)
[ -x "$bin/quendrel" ] || e2e_fail "no game at $bin/quendrel"
title="Varnhold: Quendrel"
seconds=${QUENDREL_MONKEY_SECONDS:-30}
RANDOM=20240611

e2e_start_desktop 1024x768
e2e_start_game "$bin" SDL_AUDIODRIVER=dummy
window=$(e2e_wait_window "$title")

# Every switch between window and fullscreen makes a new window: find the current one.
current_window() {
  local tries=100 id
  for ((; tries > 0; tries--)); do
    e2e_alive "$e2e_game_pid" || e2e_fail "the game ended during the monkey's work"
    id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1) || true
    if [ -n "$id" ]; then
      window=$id
      return 0
    fi
    sleep 0.05
  done
  e2e_fail "the game's window went away; the window manager lists: $(wmctrl -l)"
}

fullscreen() { xprop -id "$window" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN; }

# The title picture as the window shows it crisp; smoothed it stays close to it (an RMSE
# near 0.06), while the board and the results are far from it (near 0.3).
expected="$e2e_tmp/title.png"
convert "$bin/gfx/title.png" -alpha off -fill black -opaque '#ff00ff' -scale 200% "$expected"
shot="$e2e_tmp/shot.png"
picture="$e2e_tmp/picture.png"
shots=()

look() {
  e2e_screenshot "$shot"
  shots+=("$(md5sum <"$shot" | cut -d' ' -f1)")
}

# Esc would end the game on the title screen: it is pressed only in fullscreen (where it
# returns to the window) or when the window shows something other than the title and no
# Space (which leaves the results for the title) went out in the last two seconds.
last_space=0
esc_is_safe() {
  fullscreen && return 0
  awk -v now="$EPOCHREALTIME" -v then="$last_space" 'BEGIN { exit !(now - then > 2) }' || return 1
  local x y width height distance
  read -r x y width height < <(e2e_client_geometry "$window")
  [ "$width" = 640 ] && [ "$height" = 480 ] || return 1
  convert "$shot" -crop "640x480+${x}+${y}" +repage -crop 512x448+64+16 +repage "$picture"
  distance=$(compare -metric RMSE "$picture" "$expected" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')
  awk -v d="$distance" 'BEGIN { exit !(d != "" && d > 0.15) }'
}

keys=(space space Return Return Left Right F1 a z 1 Tab BackSpace Up Down Home shift+Left)
actions=0 escapes=0 maximised=0 minimised=0
end=$((SECONDS + seconds))
while [ "$SECONDS" -lt "$end" ]; do
  current_window
  wmctrl -i -a "$window" 2>/dev/null || true
  roll=$((RANDOM % 100))
  if [ "$roll" -lt 60 ]; then
    burst=()
    for ((i = RANDOM % 8; i >= 0; i--)); do burst+=("${keys[RANDOM % ${#keys[@]}]}"); done
    [[ " ${burst[*]} " == *" space "* ]] && last_space=$EPOCHREALTIME
    xdotool key --clearmodifiers --delay $((RANDOM % 40)) "${burst[@]}"
  elif [ "$roll" -lt 70 ]; then
    wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz 2>/dev/null || true
    maximised=$((maximised + 1))
  elif [ "$roll" -lt 76 ]; then
    xdotool key F1
  elif [ "$roll" -lt 79 ]; then
    xdotool windowminimize "$window" 2>/dev/null || true
    sleep 0.$((RANDOM % 5))
    wmctrl -i -a "$window" 2>/dev/null || true
    minimised=$((minimised + 1))
  elif [ "$roll" -lt 92 ]; then
    # Let everything pressed so far be taken in before deciding on Esc.
    sleep 0.3
    current_window
    look
    if esc_is_safe; then
      xdotool key Escape
      escapes=$((escapes + 1))
      sleep 0.3
    fi
  else
    sleep 0.$((RANDOM % 5))
  fi
  actions=$((actions + 1))
  [ $((actions % 4)) -eq 0 ] && look
done
e2e_note "$actions actions: $maximised maximise requests, $minimised minimisations, $escapes safe Escs"

# Still there and still drawing.
sleep 0.3
current_window
e2e_alive "$e2e_game_pid" || e2e_fail "the game ended"
distinct=$(printf '%s\n' "${shots[@]}" | sort -u | wc -l)
[ "$distinct" -ge 5 ] || e2e_fail "only $distinct different screens in ${#shots[@]} screenshots"
e2e_note "${#shots[@]} screenshots, $distinct different"

# Still answering: F1 changes what the window shows.
look
before=${shots[-1]}
wmctrl -i -a "$window" 2>/dev/null || true
xdotool key F1
changed() { look && [ "${shots[-1]}" != "$before" ]; }
e2e_wait_for 10 changed || e2e_fail "the game no longer answers F1"

# A close request, as the close box sends it.
current_window
wmctrl -i -c "$window"
e2e_wait_exit "$e2e_game_pid" 5
[ "$e2e_status" -eq 0 ] || e2e_fail "exit status $e2e_status after a close request"
e2e_note "closed with exit status 0"
