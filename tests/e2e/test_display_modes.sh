#!/usr/bin/env bash
# The window on desktops of two sizes, with a window manager: its outer corner (frame
# included) at (desktop width / 2 - 320, desktop height / 2 - 240); maximising it gives
# fullscreen, the 640 x 480 frame scaled as large as fits and centred on black; Esc brings
# back the centred window; F1 smooths the pictures and F1 again makes them crisp; the game
# runs on through all of it and ends with status 0 on a close request.
# Usage: test_display_modes.sh BIN (the game folder: quendrel, gfx/, sfx/)
# With QUENDREL_E2E_SHOTS set to a folder, the picture of every step is copied there.
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_display_modes.sh BIN}" && pwd)
[ -x "$bin/quendrel" ] || e2e_fail "no game at $bin/quendrel"
gfx=$bin/gfx
for picture in title play cups ring font; do
  [ -f "$gfx/$picture.png" ] || e2e_fail "no picture at $gfx/$picture.png"
done
title="Varnhold: Quendrel"
t=$e2e_tmp

# ---- What the frame should show, 640 x 480 with the pictures at (64, 16) ----------------------
sprite() { convert "$gfx/$1.png" -alpha set -transparent '#ff00ff' -sample 200% "$t/$1-2x.png"; }
sprite cups
sprite ring
sprite font
convert -size 640x480 xc:black \
  \( "$gfx/title.png" -alpha off -fill black -opaque '#ff00ff' -sample 200% \) -geometry +64+16 -composite \
  "$t/title-frame.png"
# The board before any round: ring on the first cup, 1000 credits.
convert "$gfx/play.png" -alpha off -sample 200% \
  "$t/cups-2x.png" -geometry +18+294 -composite \
  "$t/ring-2x.png" -geometry +40+280 -composite \
  \( "$t/font-2x.png" -crop 14x16+14+0 +repage \) -geometry +104+412 -composite \
  \( "$t/font-2x.png" -crop 14x16+0+0 +repage \) -geometry +120+412 -composite \
  \( "$t/font-2x.png" -crop 14x16+0+0 +repage \) -geometry +136+412 -composite \
  \( "$t/font-2x.png" -crop 14x16+0+0 +repage \) -geometry +152+412 -composite \
  -alpha off "$t/board.png"
[ "$(identify -format '%w %h' "$t/board.png")" = "512 448" ] || e2e_fail "play.png is not 256 x 224"

# Glints may sparkle over the six spots of the title: glint_masks SCALE X Y gives the
# drawing that blacks them out in a frame shown at SCALE from (X, Y).
glint_masks() {
  local spot
  for spot in "200 396" "90 396" "160 328" "278 280" "200 168" "56 182"; do
    awk -v s="$1" -v x="$2" -v y="$3" -v spot="$spot" 'BEGIN {
      split(spot, g, " ")
      printf "-draw\nrectangle %d,%d %d,%d\n", x + (64 + g[1] - 8) * s - 1, y + (16 + g[2] - 8) * s - 1,
        x + (64 + g[1] + 8) * s + 1, y + (16 + g[2] + 8) * s + 1 }'
  done
}
mapfile -t title_glints < <(glint_masks 1 0 0)
convert "$t/title-frame.png" -fill black "${title_glints[@]}" "$t/title-unglinted.png"

# The colours of a picture, one "#RRGGBB" a line, sorted.
colours_of() { convert "$1" -alpha off -unique-colors -depth 8 txt:- | awk 'NR > 1 { print $3 }' | sort -u; }
for picture in "$gfx"/*.png; do colours_of "$picture"; done | { cat; echo '#000000'; } | sort -u >"$t/art-colours.txt"

differing() { # IMAGE EXPECTED: how many pixels differ
  local count
  count=$(compare -metric AE "$1" "$2" null: 2>&1) || true
  echo "${count%% *}"
}
rmse() { # IMAGE EXPECTED: the root mean square difference, 0 to 1
  compare -metric RMSE "$1" "$2" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p'
}
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a != "" && a < b) }'; }

# unblocky_pixels FRAME [MASK]: pixels of the 512 x 448 picture at (64, 16) of FRAME that
# differ from the top-left pixel of their 2 x 2 block (none while every picture is drawn
# crisp at a scale of 2), counting only those where MASK is white.
unblocky_pixels() {
  convert "$1" -crop 512x448+64+16 +repage "$t/blocks.png"
  convert "$t/blocks.png" -sample 50% -sample 200% "$t/blocks-uniform.png"
  local mask=(-size 512x448 xc:white)
  [ $# -lt 2 ] || mask=("$2")
  convert "$t/blocks.png" "$t/blocks-uniform.png" -compose difference -composite \
    -fill white +opaque black "${mask[@]}" -compose multiply -composite "$t/off-blocks.png"
  e2e_nonblack_pixels "$t/off-blocks.png"
}
# The cups two pixels or more inside their outline, where the board never shows through.
convert -size 512x448 xc:none "$t/cups-2x.png" -geometry +18+294 -composite \
  -alpha extract -morphology Erode Square:2 "$t/inside-cups.png"

# SDL opens a window at the centre of the desktop by itself, and openbox takes the position
# asked for as that of its frame, which is where the game's own placement puts it: openbox
# is told to put every new window at (10, 10) instead, so only the game can centre it.
e2e_only_the_game_places_windows

fullscreen() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN; }


shot=$t/shot.png
client=$t/client.png
window=
look_at_window() {
  e2e_screenshot "$shot"
  read -r cx cy cw ch < <(e2e_client_geometry "$window")
  convert "$shot" -crop "640x480+${cx}+${cy}" +repage "$client"
}
still_running() { e2e_alive "$e2e_game_pid" || e2e_fail "the game ended $1"; }

# A centred window: 640 x 480 client area, decorated, its outer corner at (X, Y).
placed_window() {
  local x=$1 y=$2 id
  id=$(e2e_game_window) && [ -n "$id" ] && ! fullscreen "$id" || return 1
  window=$id
  read -r cx cy cw ch < <(e2e_client_geometry "$window")
  read -r ox oy < <(outer_corner "$window")
  [ "$cw" = 640 ] && [ "$ch" = 480 ] && [ "$ox" = "$x" ] && [ "$oy" = "$y" ] &&
    [ "$cx" -gt "$ox" ] && [ "$cy" -gt "$oy" ] && offers_buttons
}
# The window manager offers to maximise the window (openbox offers minimising to any window).
offers_buttons() {
  case "$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS 2>/dev/null)" in *_NET_WM_ACTION_MAXIMIZE_HORZ*_NET_WM_ACTION_MAXIMIZE_VERT*) ;; *) return 1 ;; esac
}
window_report() {
  local offered="maximising offered"
  offers_buttons || offered="maximising not offered"
  echo "client area ${cw:-?} x ${ch:-?} at (${cx:-?}, ${cy:-?}), outer corner at (${ox:-?}, ${oy:-?}), $offered"
}

# ---- One desktop -------------------------------------------------------------------------------
# check_desktop SIZE FRAME: the whole round of checks on a desktop of SIZE, where fullscreen
# shows the frame as FRAME (WIDTHxHEIGHT+X+Y).
check_desktop() {
  local size=$1 frame=$2
  local desktop_w=${size%x*} desktop_h=${size#*x}
  local want_x=$((desktop_w / 2 - 320)) want_y=$((desktop_h / 2 - 240))
  local frame_w frame_h frame_x frame_y
  IFS='x+' read -r frame_w frame_h frame_x frame_y <<<"$frame"

  local first=${#e2e_pids[@]}
  e2e_start_desktop "$size"
  e2e_start_game "$bin" SDL_AUDIODRIVER=dummy
  window=$(e2e_wait_window "$title")

  # Centred as the game opens.
  e2e_wait_for 5 placed_window "$want_x" "$want_y" ||
    e2e_fail "$size: the window is not centred by the rule at ($want_x, $want_y): $(window_report)"
  e2e_note "$size: window outer corner at ($ox, $oy), client area at ($cx, $cy)"
  title_in_window() {
    look_at_window
    convert "$client" -fill black "${title_glints[@]}" "$t/client-unglinted.png"
    [ "$(differing "$t/client-unglinted.png" "$t/title-unglinted.png")" = 0 ]
  }
  e2e_wait_for 10 title_in_window || e2e_fail "$size: the window does not show the title"
  keep_step "$client" "$size-1-window"

  # Maximised: fullscreen, the frame scaled as large as fits and centred on black.
  wmctrl -r "$title" -b add,maximized_vert,maximized_horz
  local fitted_glints
  mapfile -t fitted_glints < <(glint_masks "$(awk -v w="$frame_w" 'BEGIN { print w / 640 }')" 0 0)
  # Compared at an eighth of its size: a renderer may round the edges of the scaled pixels
  # either way, which moves them by a pixel.
  convert "$t/title-frame.png" -sample "${frame_w}x${frame_h}!" -fill black "${fitted_glints[@]}" \
    -scale 12.5% "$t/title-fitted.png"
  local distance='' bars='' box='' want_box
  want_box=$(awk -v w="$frame_w" -v h="$frame_h" -v x="$frame_x" -v y="$frame_y" 'BEGIN {
    s = w / 640; printf "%d %d %d %d", x + 64 * s, y + 16 * s, x + 576 * s, y + 464 * s }')
  fitted_fullscreen() {
    local id
    id=$(e2e_game_window) && [ -n "$id" ] && fullscreen "$id" || return 1
    window=$id
    read -r cx cy cw ch < <(e2e_client_geometry "$window")
    [ "$cw" = "$desktop_w" ] && [ "$ch" = "$desktop_h" ] || return 1
    e2e_screenshot "$shot"
    convert "$shot" -crop "${frame_w}x${frame_h}+${frame_x}+${frame_y}" +repage \
      -fill black "${fitted_glints[@]}" -scale 12.5% "$t/fitted.png"
    distance=$(rmse "$t/fitted.png" "$t/title-fitted.png")
    convert "$shot" -fill black \
      -draw "rectangle $frame_x,$frame_y $((frame_x + frame_w - 1)),$((frame_y + frame_h - 1))" "$t/bars.png"
    bars=$(e2e_nonblack_pixels "$t/bars.png")
    # Left, top, right and bottom of what is not black: the picture, 512 x 448 scaled.
    box=$(convert "$shot" -trim -format '%X %Y %w %h' info: |
      awk '{ printf "%d %d %d %d", $1, $2, $1 + $3, $2 + $4 }')
    below "$distance" 0.05 && [ "$bars" = 0 ] && boxes_agree "$box" "$want_box"
  }
  boxes_agree() {
    local a b i
    read -ra a <<<"$1"
    read -ra b <<<"$2"
    for i in 0 1 2 3; do [ $((a[i] - b[i])) -le 1 ] && [ $((b[i] - a[i])) -le 1 ] || return 1; done
  }
  e2e_wait_for 10 fitted_fullscreen ||
    e2e_fail "$size: maximising gives no fullscreen frame ${frame}: window ${cw:-?} x ${ch:-?}," \
      "picture RMSE ${distance:-?}, ${bars:-?} pixels not black outside the frame," \
      "picture spans ${box:-?} instead of $want_box"
  keep_step "$shot" "$size-2-fullscreen"
  e2e_note "$size: fullscreen frame $frame on black, picture at $box (RMSE $distance)"
  # Whole screen pixels for every picture pixel: no edge is blended, every colour on the
  # screen is one of the art's. The glints are not pictures of the art's grid (drawn at the
  # frame's own scale, between its pixels) and are left out.
  local foreign shot_glints
  mapfile -t shot_glints < <(glint_masks "$(awk -v w="$frame_w" 'BEGIN { print w / 640 }')" "$frame_x" "$frame_y")
  convert "$shot" -fill black "${shot_glints[@]}" "$t/unglinted-shot.png"
  foreign=$(comm -13 "$t/art-colours.txt" <(colours_of "$t/unglinted-shot.png") | wc -l)
  [ "$foreign" = 0 ] || e2e_fail "$size: fullscreen shows $foreign colours that no picture has (blended edges)"
  e2e_note "$size: fullscreen shows the art's own colours only"
  still_running "in fullscreen"

  # Esc: the centred window again; the title stays.
  press_closing Escape
  e2e_wait_for 5 placed_window "$want_x" "$want_y" ||
    e2e_fail "$size: Esc in fullscreen does not give back the centred window: $(window_report)"
  e2e_wait_for 5 title_in_window || e2e_fail "$size: the window back from fullscreen does not show the title"
  keep_step "$client" "$size-3-window-again"
  still_running "on Esc in fullscreen"
  e2e_note "$size: Esc gave back the window, outer corner at ($ox, $oy), on the title"

  # The board, crisp: its pictures exactly doubled.
  press space
  board_crisp() {
    look_at_window
    convert "$client" -crop 512x448+64+16 +repage "$t/picture.png"
    [ "$(differing "$t/picture.png" "$t/board.png")" = 0 ]
  }
  e2e_wait_for 5 board_crisp || e2e_fail "$size: Space on the title after fullscreen does not show the board"
  keep_step "$client" "$size-4-board-crisp"

  # F1: smoothed, the same board with its blocks blended at every edge.
  press F1
  local smoothed='' in_cups='' close_to=''
  board_smoothed() {
    look_at_window
    smoothed=$(unblocky_pixels "$client")
    in_cups=$(unblocky_pixels "$client" "$t/inside-cups.png")
    convert "$client" -crop 512x448+64+16 +repage "$t/picture.png"
    close_to=$(rmse "$t/picture.png" "$t/board.png")
    [ "$smoothed" -gt 5000 ] && [ "$in_cups" -gt 200 ] && below "$close_to" 0.1
  }
  e2e_wait_for 5 board_smoothed ||
    e2e_fail "$size: F1 does not smooth the board: ${smoothed:-?} pixels off their 2 x 2 blocks," \
      "${in_cups:-?} of them inside the cups, RMSE ${close_to:-?} from the crisp board"
  keep_step "$client" "$size-5-board-smoothed"
  e2e_note "$size: F1 smoothed the board ($smoothed pixels off their blocks, $in_cups inside the cups;" \
    "RMSE $close_to from crisp)"

  # F1 again: crisp as before.
  press F1
  e2e_wait_for 5 board_crisp ||
    e2e_fail "$size: a second F1 does not make the board crisp again: $(unblocky_pixels "$client") pixels off their blocks"
  still_running "on F1"
  e2e_note "$size: a second F1 made the board crisp again"

  # A close request ends the game with status 0.
  wmctrl -i -c "$window"
  e2e_wait_exit "$e2e_game_pid" 5
  [ "$e2e_status" -eq 0 ] || e2e_fail "$size: exit status $e2e_status after a close request"
  e2e_note "$size: closed with exit status 0"

  e2e_stop_since "$first"
}

# Crisp pictures in fullscreen: each of their pixels a whole number of screen pixels (3 on
# the first three desktops, 4 on the last), centred.
check_desktop 1024x768 960x720+32+24
check_desktop 1366x768 960x720+203+24
check_desktop 1280x800 960x720+160+40
check_desktop 1920x1080 1280x960+320+60
