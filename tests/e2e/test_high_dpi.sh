#!/usr/bin/env bash
# The window on high-DPI desktops: at the scale the desktop asks for (Xft.dpi over 96 on an
# X server; the monitor's dots per inch under Wine), the client area is 640 x 480 of the
# desktop's units, its pixels the screen's: at 192 dpi 1280 x 960 showing the title picture
# at four times its size exactly, at 144 dpi 960 x 720 at three times; the outer corner at
# (W / 2 - 320 x scale, H / 2 - 240 x scale). Maximised and back, the same window again.
# On Wayland (weston, natively only) an output of scale 2 shows the frame at 1280 x 960 of its
# pixels, the title at four times its size exactly.
# Usage: test_high_dpi.sh BIN (the game folder: quendrel, or quendrel.exe under Wine)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_high_dpi.sh BIN}" && pwd)
e2e_check_game "$bin"
gfx=$bin/gfx
title="Varnhold: Quendrel"
t=$e2e_tmp

# Glints sparkle over six spots of the title: blacked out, 16 x 16 frame pixels each.
glint_masks() {
  local spot
  for spot in "200 396" "90 396" "160 328" "278 280" "200 168" "56 182"; do
    awk -v s="$1" -v spot="$spot" 'BEGIN {
      split(spot, g, " ")
      printf "-draw\nrectangle %d,%d %d,%d\n", (64 + g[1] - 8) * s - 1, (16 + g[2] - 8) * s - 1,
        (64 + g[1] + 8) * s + 1, (16 + g[2] + 8) * s + 1 }'
  done
}

# The desktop's scale as the game is to read it.
ask_for_dpi() {
  if [ -n "${QUENDREL_E2E_WINE:-}" ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
    wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
      /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
    wineserver -w
  else
    echo "Xft.dpi: $1" | xrdb -merge
  fi
}

# openbox puts every new window at (10, 10), so that only the game centres it.
e2e_only_the_game_places_windows

# Under Wine the window's outer corner is Windows' own, asked of Windows (window_probe.exe
# of the Windows build, named by QUENDREL_WINDOW_PROBE); the X server's frame is the window
# manager's. The prefix is put back at 96 dpi however the test ends.
probe=${QUENDREL_WINDOW_PROBE:-}
corner_of() {
  if [ -n "${QUENDREL_E2E_WINE:-}" ]; then
    wine "$probe" 2>/dev/null | sed -n 's/^outer //p'
  else
    outer_corner "$1"
  fi
}
if [ -n "${QUENDREL_E2E_WINE:-}" ]; then
  [ -f "$probe" ] || e2e_fail "no window probe at '$probe' (QUENDREL_WINDOW_PROBE)"
  trap 'ask_for_dpi 96; e2e_cleanup' EXIT
fi

# check SCREEN DPI SCALE: the window on a desktop of SCREEN at DPI, drawn at SCALE.
check() {
  local screen=$1 dpi=$2 scale=$3
  local screen_w=${screen%x*} screen_h=${screen#*x}
  local want_w want_h
  want_w=$(awk -v s="$scale" 'BEGIN { print 640 * s }')
  want_h=$(awk -v s="$scale" 'BEGIN { print 480 * s }')
  local first=${#e2e_pids[@]}
  e2e_start_desktop "$screen"
  ask_for_dpi "$dpi"
  e2e_start_game "$bin" SDL_AUDIODRIVER=dummy
  window=$(e2e_wait_window "$title")

  # What the client area should show: the title picture at 2 x SCALE from (64, 16) x SCALE.
  local picture_scale
  picture_scale=$(awk -v s="$scale" 'BEGIN { print 200 * s }')
  local masks
  mapfile -t masks < <(glint_masks "$scale")
  convert -size "${want_w}x${want_h}" xc:black \
    \( "$gfx/title.png" -alpha off -fill black -opaque '#ff00ff' -sample "${picture_scale}%" \) \
    -geometry "+$(awk -v s="$scale" 'BEGIN { print 64 * s }')+$(awk -v s="$scale" 'BEGIN { print 16 * s }')" -composite \
    -fill black "${masks[@]}" "$t/expected.png"
  local cx cy cw ch differing=
  shown() {
    window=$(e2e_game_window) && [ -n "$window" ] || return 1
    read -r cx cy cw ch < <(e2e_client_geometry "$window")
    [ "$cw" = "$want_w" ] && [ "$ch" = "$want_h" ] || return 1
    e2e_screenshot "$t/shot.png"
    convert "$t/shot.png" -crop "${cw}x${ch}+${cx}+${cy}" +repage -fill black "${masks[@]}" "$t/client.png"
    differing=$(compare -metric AE "$t/client.png" "$t/expected.png" null: 2>&1) || true
    differing=${differing%% *}
    [ "$differing" = 0 ]
  }
  e2e_wait_for 30 shown ||
    e2e_fail "$screen at $dpi dpi: the client area is ${cw:-?} x ${ch:-?}, not $want_w x $want_h showing the title" \
      "at $((${picture_scale%.*} / 100)) times its size (${differing:-?} pixels differ)"
  keep_step "$t/client.png" "$screen-$dpi-dpi"
  at_corner() { [ "$(corner_of "$window")" = "$want_corner" ]; }
  want_corner="$((screen_w / 2 - want_w / 2)) $((screen_h / 2 - want_h / 2))"
  e2e_wait_for 5 at_corner ||
    e2e_fail "$screen at $dpi dpi: the window's outer corner is at $(corner_of "$window"), not $want_corner"
  e2e_note "$screen at $dpi dpi: client area $cw x $ch, the title at scale $scale exactly, outer corner at $want_corner"

  # Fullscreen and back: the same window again.
  if [ -z "${QUENDREL_E2E_WINE:-}" ]; then
    wmctrl -r "$title" -b add,maximized_vert,maximized_horz
  else
    xdotool windowactivate --sync "$window"; sleep 0.5; xdotool key F11
  fi
  fullscreen_shown() {
    window=$(e2e_game_window) && [ -n "$window" ] || return 1
    read -r cx cy cw ch < <(e2e_client_geometry "$window")
    [ "$cw" = "$screen_w" ] && [ "$ch" = "$screen_h" ]
  }
  e2e_wait_for 10 fullscreen_shown || e2e_fail "$screen at $dpi dpi: maximising gives no fullscreen"
  # Esc as a player presses it: once the fullscreen window has had the focus for a moment (a
  # key already down when the game takes the focus in counts only from its next press).
  has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; }
  [ -n "${QUENDREL_E2E_WINE:-}" ] || e2e_wait_for 5 has_focus ||
    e2e_fail "$screen at $dpi dpi: the fullscreen window never has the focus"
  sleep 0.5
  e2e_type "$window" Escape
  e2e_wait_for 10 shown || e2e_fail "$screen at $dpi dpi: Esc in fullscreen does not give back the $want_w x $want_h window"
  e2e_wait_for 5 at_corner ||
    e2e_fail "$screen at $dpi dpi: back from fullscreen the outer corner is at $(corner_of "$window"), not $want_corner"
  e2e_note "$screen at $dpi dpi: fullscreen and back to the same window"

  # A close request: SIGTERM to the game, the close box under Wine.
  if [ -n "${QUENDREL_E2E_WINE:-}" ]; then wmctrl -i -c "$window"; else kill -TERM "$e2e_game_pid"; fi
  e2e_wait_exit "$e2e_game_pid" 10
  e2e_stop_since "$first"
  [ -z "${QUENDREL_E2E_WINE:-}" ] || wineserver -k 2>/dev/null || true
}

check 3840x2160 192 2
check 1920x1080 144 1.5
check 1024x768 96 1

# ---- Wayland: an output of scale 2 --------------------------------------------------------------
[ -z "${QUENDREL_E2E_WINE:-}" ] || exit 0
export XDG_RUNTIME_DIR="$t/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
printf '[core]\nidle-time=0\n[shell]\nbackground-color=0xff3060c0\npanel-position=none\nlocking=false\n' >"$t/weston.ini"
e2e_start_xserver 2048x1536
weston --backend=x11-backend.so --config="$t/weston.ini" --socket=quendrel-scaled \
  --width=1024 --height=768 --scale=2 --log="$t/weston.log" >/dev/null 2>&1 &
e2e_pids+=($!)
e2e_wait_for 20 test -S "$XDG_RUNTIME_DIR/quendrel-scaled" || e2e_fail "weston did not start: $(cat "$t/weston.log")"
e2e_start_game "$bin" -u DISPLAY WAYLAND_DISPLAY=quendrel-scaled SDL_VIDEODRIVER=wayland SDL_AUDIODRIVER=dummy
mapfile -t masks < <(glint_masks 2)
convert -size 1280x960 xc:black \
  \( "$gfx/title.png" -alpha off -fill black -opaque '#ff00ff' -sample 400% \) -geometry +128+32 -composite \
  -fill black "${masks[@]}" "$t/expected.png"
# The frame is the largest pure-black box on the output (the black around the title).
frame=
wayland_shown() {
  e2e_screenshot "$t/shot.png"
  frame=$(convert "$t/shot.png" -alpha off -fill white +opaque black -negate \
    -define connected-components:verbose=true -connected-components 8 null: |
    awk '$NF == "srgb(255,255,255)" && $4 > area { area = $4; box = $2 } END { print box }')
  [ "${frame%%+*}" = 1280x960 ] || return 1
  convert "$t/shot.png" -crop "$frame" +repage -fill black "${masks[@]}" "$t/client.png"
  differing=$(compare -metric AE "$t/client.png" "$t/expected.png" null: 2>&1) || true
  [ "${differing%% *}" = 0 ]
}
e2e_wait_for 20 wayland_shown ||
  e2e_fail "weston at scale 2: the frame is ${frame:-not found} on the output, not 1280 x 960 with the title at four times its size (${differing:-?} pixels differ)"
keep_step "$t/client.png" wayland-scale-2
e2e_note "weston at scale 2: the frame is 1280 x 960 of the output's pixels, the title at four times its size exactly"
