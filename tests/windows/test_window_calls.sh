#!/usr/bin/env bash
# The Windows build's own window calls, under Wine with Xvfb and openbox, asked of Windows
# itself (window_probe.exe): the game's window is of the class "QZDX7Device Window Class",
# titled "Varnhold: Quendrel", with a 640 x 480 client area, its outer corner at
# (desktop width / 2 - 320, desktop height / 2 - 240) and the caption, window menu,
# minimise and maximise boxes and nothing more. Maximising it gives fullscreen, Esc gives
# back the centred window; the close box and Alt+F4 end the game with status 0. Started
# from a folder whose name is not plain ASCII, it finds its pictures all the same. A damaged
# title picture stops start-up with exit status 1 and one line that names the file, in a
# message box and on standard error.
# Usage: test_window_calls.sh WINDOWS_BUILD (with WINEPREFIX set; prepare.sh readies both)
source "$(dirname "$0")/../e2e/lib.sh"

windows=$(cd "${1:?usage: test_window_calls.sh WINDOWS_BUILD}" && pwd)
unzipped=$windows/unzipped/Quendrel
probe_exe=$windows/bin/window_probe.exe
export QUENDREL_E2E_WINE=1
e2e_check_game "$unzipped"
title="Varnhold: Quendrel"
t=$e2e_tmp
gfx=$unzipped/gfx


# ---- What the frame shows on the title ----------------------------------------------------------
convert -size 640x480 xc:black \
  \( "$gfx/title.png" -alpha off -fill black -opaque '#ff00ff' -sample 200% \) -geometry +64+16 -composite \
  "$t/title-frame.png"
# Glints sparkle over the picture (at most six cells of 14 x 14): 2 % of its pixels may differ.
allowed=$((512 * 448 / 50))
differing() { # IMAGE EXPECTED: how many pixels differ
  local count
  count=$(compare -metric AE "$1" "$2" null: 2>&1) || true
  echo "${count%% *}"
}
rmse() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p'; }
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a != "" && a < b) }'; }

# ---- Asking Windows --------------------------------------------------------------------------------
facts=
ask() { facts=$(wine "$probe_exe" "$@" 2>/dev/null); }
fact() { sed -n "s/^$1 //p" <<<"$facts"; }
report() { tr '\n' ';' <<<"$facts"; }

# The centred window, as the game opens it and as Esc gives it back.
centred() {
  local want_x=$1 want_y=$2
  ask || return 1
  [ "$(fact class)" = "QZDX7Device Window Class" ] && [ "$(fact outer)" = "$want_x $want_y" ] &&
    [ "$(fact client | cut -d' ' -f3-)" = "640 480" ] &&
    [ "$(fact styles)" = "caption sysmenu minimise maximise" ] && [ "$(fact zoomed)" = 0 ]
}
title_in_window() {
  local id
  id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1) && [ -n "$id" ] || return 1
  window=$id
  read -r cx cy cw ch < <(e2e_client_geometry "$window")
  # What X shows is where Windows says the client area is.
  [ "$cx $cy $cw $ch" = "$(fact client)" ] || return 1
  e2e_screenshot "$t/shot.png"
  convert "$t/shot.png" -crop "640x480+${cx}+${cy}" +repage "$t/client.png"
  shown=$(differing "$t/client.png" "$t/title-frame.png")
  [ "$shown" -le "$allowed" ] 2>/dev/null
}
# Fullscreen: a pop-up without caption over the whole desktop, the frame scaled as large as
# fits. (SDL keeps a minimise box on it, so that the task bar can minimise it.)
fullscreen() {
  local w=$1 h=$2 frame=$3
  ask || return 1
  case " $(fact styles) " in *" popup "*) ;; *) return 1 ;; esac
  case " $(fact styles) " in *" caption "* | *" maximise "*) return 1 ;; esac
  [ "$(fact outer)" = "0 0" ] && [ "$(fact client)" = "0 0 $w $h" ] || return 1
  local fw fh fx fy
  IFS='x+' read -r fw fh fx fy <<<"$frame"
  e2e_screenshot "$t/shot.png"
  # Compared at an eighth of the size: a scaler may round the edges of the pixels either way.
  convert "$t/shot.png" -crop "$frame" +repage -scale 12.5% "$t/fitted.png"
  convert "$t/title-frame.png" -sample "${fw}x${fh}!" -scale 12.5% "$t/title-fitted.png"
  distance=$(rmse "$t/fitted.png" "$t/title-fitted.png")
  below "$distance" 0.05
}

# check_desktop SIZE FRAME FOLDER CLOSE: the game from FOLDER on a desktop of SIZE, where
# fullscreen shows the frame as FRAME; CLOSE (close-box or alt+F4) ends it.
check_desktop() {
  local size=$1 frame=$2 folder=$3 close=$4
  local w=${size%x*} h=${size#*x}
  local want_x=$((w / 2 - 320)) want_y=$((h / 2 - 240))
  local first=${#e2e_pids[@]}
  e2e_start_desktop "$size"
  e2e_start_game "$folder" SDL_AUDIODRIVER=dummy
  window=$(e2e_wait_window "$title" 60)

  e2e_wait_for 10 centred "$want_x" "$want_y" ||
    e2e_fail "$size: the window is not as it should open: $(report)"
  e2e_wait_for 10 title_in_window ||
    e2e_fail "$size: the window does not show the title doubled at Windows' client area ($(fact client)): X says $cx $cy $cw $ch, ${shown:-?} pixels differ"
  keep_step "$t/client.png" "windows-$size-1-window"
  e2e_note "$size: class '$(fact class)', outer corner ($(fact outer)), client area $(fact client), styles $(fact styles); the title shows ($shown pixels under glints)"

  # The maximise box, as a click on it asks.
  ask --maximise || e2e_fail "$size: the window could not be asked to maximise"
  e2e_wait_for 10 fullscreen "$w" "$h" "$frame" ||
    e2e_fail "$size: maximising gives no fullscreen frame $frame: $(report) RMSE ${distance:-?}"
  keep_step "$t/shot.png" "windows-$size-2-fullscreen"
  e2e_note "$size: maximised: fullscreen pop-up $(fact client), frame $frame (RMSE $distance)"

  window=$(e2e_wait_window "$title")
  press_closing Escape
  e2e_wait_for 10 centred "$want_x" "$want_y" ||
    e2e_fail "$size: Esc in fullscreen does not give back the centred window: $(report)"
  e2e_wait_for 10 title_in_window || e2e_fail "$size: the window back from fullscreen does not show the title"
  keep_step "$t/client.png" "windows-$size-3-window-again"
  e2e_note "$size: Esc gave back the window at ($(fact outer)) with its boxes, on the title"

  case "$close" in
    close-box) wmctrl -i -c "$window" ;;
    alt+F4) press_closing alt+F4 ;;
  esac
  e2e_wait_exit "$e2e_game_pid" 10
  [ "$e2e_status" -eq 0 ] || e2e_fail "$size: exit status $e2e_status after $close"
  e2e_note "$size: $close ended the game with exit status 0"

  e2e_stop_since "$first"
  wineserver -k 2>/dev/null || true
}

check_desktop 1024x768 960x720+32+24 "$unzipped" close-box
# Unpacked where a player's folder may well be called something like this.
elsewhere="$t/Spiele für Jörg – Ärger"
mkdir -p "$elsewhere"
cp -r "$unzipped" "$elsewhere/Quendrel"
check_desktop 1366x768 960x720+203+24 "$elsewhere/Quendrel" alt+F4

# ---- A damaged title picture -----------------------------------------------------------------------
damaged=$t/damaged
cp -r "$unzipped" "$damaged"
head -c 100 "$unzipped/gfx/title.png" >"$damaged/gfx/title.png"
expected='quendrel: gfx\title.png: truncated'
e2e_start_desktop 1024x768
e2e_start_game "$damaged" SDL_AUDIODRIVER=dummy
find_box() { wmctrl -l | awk '/Quendrel$/ { print $1; exit }' | grep .; }
e2e_wait_for 60 find_box || e2e_fail "no message box showed for the damaged title picture"
box=$(find_box)
# Windows ends the line with CR LF.
has_line() { tr -d '\r' <"$e2e_tmp/game.err" | grep -qxF "$expected"; }
e2e_wait_for 5 has_line || e2e_fail "standard error does not hold the line '$expected'"
sleep 0.5
e2e_alive "$e2e_game_pid" || e2e_fail "the game ended without waiting for its message box"
xwininfo -id "$box" -tree | grep -q . || e2e_fail "the message box $box is gone"
e2e_screenshot "$t/box.png"
keep_step "$t/box.png" windows-damaged-title-box
e2e_note "message box $box shows, standard error says '$expected'"
press_closing_box() { xdotool windowactivate --sync "$box" && xdotool key --clearmodifiers Return; }
press_closing_box || true
e2e_wait_exit "$e2e_game_pid" 10
[ "$e2e_status" -eq 1 ] || e2e_fail "exit status $e2e_status after the message box, not 1"
e2e_note "the box closed: exit status 1"
