#!/usr/bin/env bash
# The game as a native Wayland client of weston, a real compositor (its X11 backend shows
# the compositor's output in a window of a private X server, which is how the test sees it
# and types to it). With SDL_VIDEODRIVER=wayland the game starts, shows the title with
# decorations drawn by libdecor, plays a whole game with keys and ends with status 0 on Esc;
# a second run ends with status 0 from its window's close box; a third goes fullscreen from
# its maximise box and back to the window on Esc; a fourth, whose compositor goes away under
# it, ends with status 1 and "quendrel: lost the display: ..." on standard error. Sway then
# shows the title and asks the window to close: status 0.
# Weston places windows itself, so the window's placement is not checked here.
# Usage: test_wayland.sh BIN (the game folder: quendrel, gfx/, sfx/)
# With QUENDREL_E2E_SHOTS set to a folder, the picture of every step is copied there.
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_wayland.sh BIN}" && pwd)
[ -x "$bin/quendrel" ] || e2e_fail "no game at $bin/quendrel"
gfx=$bin/gfx
for picture in title play cups ring font end; do
  [ -f "$gfx/$picture.png" ] || e2e_fail "no picture at $gfx/$picture.png"
done
t=$e2e_tmp

source "$(dirname "$0")/game_round.sh"

# The title's glint spots in the 512 x 448 picture shown 1.5 times as large.
title_glints_fitted=()
for spot in "200 396" "90 396" "160 328" "278 280" "200 168" "56 182"; do
  read -r gx gy <<<"$spot"
  title_glints_fitted+=(-draw "rectangle $(((gx - 9) * 3 / 2)),$(((gy - 9) * 3 / 2)) $(((gx + 9) * 3 / 2)),$(((gy + 9) * 3 / 2))")
done

# ---- Weston in its own session, on a private X server ----------------------------------------
export XDG_RUNTIME_DIR="$t/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# A plain background the game's black never matches, and no panel.
cat >"$t/weston.ini" <<'EOF'
[core]
idle-time=0
[shell]
background-color=0xff3060c0
panel-position=none
locking=false
EOF
# The X screen goes on 32 rows below weston's output, so that the pointer can leave it.
e2e_start_xserver 1024x800
socket=quendrel-wayland
weston_pid=
start_weston() {
  weston --backend=x11-backend.so --config="$t/weston.ini" --socket="$socket" \
    --width=1024 --height=768 --log="$t/weston.log" >/dev/null 2>&1 &
  weston_pid=$!
  e2e_pids+=("$weston_pid")
  e2e_wait_for 20 test -S "$XDG_RUNTIME_DIR/$socket" || e2e_fail "weston did not start: $(cat "$t/weston.log")"
  output=
  find_output() {
    output=$(xwininfo -root -children | awk '/"Weston Compositor/ { print $1; exit }')
    [ -n "$output" ]
  }
  e2e_wait_for 10 find_output || e2e_fail "weston shows no output window"
}
start_game() {
  e2e_start_game "$bin" -u DISPLAY WAYLAND_DISPLAY="$socket" SDL_VIDEODRIVER=wayland SDL_AUDIODRIVER=dummy
}

# The game's 640 x 480 frame is the largest part of the compositor's output that is pure
# black (weston's background, the decorations and their shadow are not; the pointer's outline
# is, but small): its bounding box is the frame, wherever weston put the window.
black_box() {
  convert "$1" -alpha off -fill white +opaque black -negate \
    -define connected-components:verbose=true -connected-components 8 null: |
    awk '$NF == "srgb(255,255,255)" && $4 > area { area = $4; box = $2 } END { print box }'
}
frame_at=
look() {
  e2e_screenshot "$t/shot.png"
  frame_at=$(black_box "$t/shot.png")
  local w h x y
  IFS='x+' read -r w h x y <<<"$frame_at"
  # A window without the focus may draw its title bar black too: the frame is the bottom of it.
  if [ "$w" = 640 ] && [ "${h:-0}" -gt 480 ]; then
    frame_at="640x480+$x+$((y + h - 480))"
    y=$((y + h - 480))
    h=480
  fi
  [ "$w" = 640 ] && [ "$h" = 480 ] || { cp "$t/shot.png" "$picture"; return 0; }
  convert "$t/shot.png" -crop "512x448+$((x + 64))+$((y + 16))" +repage "$picture"
}
press() { xdotool key --window "$output" "$1" 2>/dev/null; }
# Weston's X11 backend moves its pointer by the X pointer's motion from where it last saw it,
# and takes the pointer's place afresh only as it enters the output window: the pointer goes
# to X Y by way of the rows below the output, where weston does not see it.
away() { xdotool mousemove 512 790; }
point_at() {
  away
  sleep 0.05
  xdotool mousemove "$1" "$2"
}
press_closing() { press "$1" || true; }

# ---- A whole game, ended by Esc on the title ---------------------------------------------------
start_weston
start_game
play_a_game
e2e_note "a whole game under weston, frame at $frame_at"

# ---- The decorations and their close box ---------------------------------------------------------
start_game
e2e_wait_for 10 title_shown || e2e_fail "the second run shows no title"
IFS='x+' read -r _ _ frame_x frame_y <<<"$frame_at"
# libdecor draws a title bar over the frame, 24 pixels high, its close box the rightmost 32.
convert "$t/shot.png" -crop "640x24+${frame_x}+$((frame_y - 24))" +repage "$t/title-bar.png"
bar_colours=$(convert "$t/title-bar.png" -format '%k' info:)
[ "$bar_colours" -gt 2 ] || e2e_fail "no title bar above the frame ($bar_colours colours there)"
cp "$t/shot.png" "$t/decorated.png"
keep_step "$t/shot.png" wayland-decorated
# The pointer goes through the X server's own input (weston's X11 backend takes no sent
# button events); its output window covers the X screen from (0, 0) down to row 768.
# The box turns red under the pointer once the decorations have taken the pointer in.
nudge=0
close_box_lit() {
  nudge=$((1 - nudge))
  point_at $((frame_x + 640 - 16 + nudge)) $((frame_y - 12))
  sleep 0.1
  e2e_screenshot "$t/shot.png"
  convert "$t/shot.png" -crop "24x16+$((frame_x + 640 - 28))+$((frame_y - 20))" +repage "$t/close-box.png"
  awk -v d="$(convert "$t/close-box.png" -format '%[fx:mean.r-mean.g]' info:)" 'BEGIN { exit !(d > 0.3) }'
}
e2e_wait_for 10 close_box_lit || e2e_fail "the close box does not light up under the pointer"
xdotool click 1
e2e_wait_exit "$e2e_game_pid" 5
[ "$e2e_status" -eq 0 ] || e2e_fail "exit status $e2e_status after a click on the close box"
e2e_note "decorated (title bar of $bar_colours colours), the close box ended the game with status 0"
# The pointer out of the way of the next window.
away

# ---- The maximise box: fullscreen, and Esc back to the window -------------------------------------
start_game
e2e_wait_for 10 title_shown || e2e_fail "the third run shows no title"
IFS='x+' read -r _ _ frame_x frame_y <<<"$frame_at"
# The maximise box, second from the right: fullscreen, the whole 1024 x 768 output showing
# the frame at 1.5 times its size (each picture pixel 3 screen pixels), centred at (32, 24).
# Weston gives a fullscreen window the keys after a click.
convert "$t/title-2x.png" -sample 150% -fill black "${title_glints_fitted[@]}" -scale 12.5% "$t/title-fitted.png"
fullscreen_title() {
  e2e_screenshot "$t/shot.png"
  convert "$t/shot.png" -crop 768x672+128+48 +repage -fill black "${title_glints_fitted[@]}" -scale 12.5% "$t/fitted.png"
  local distance
  distance=$(compare -metric RMSE "$t/fitted.png" "$t/title-fitted.png" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')
  awk -v d="$distance" 'BEGIN { exit !(d != "" && d < 0.05) }'
}
point_at $((frame_x + 640 - 48)) $((frame_y - 12))
sleep 0.3
xdotool click 1
e2e_wait_for 10 fullscreen_title || e2e_fail "the maximise box does not give a fullscreen title"
keep_step "$t/shot.png" wayland-fullscreen
point_at 512 384
xdotool click 1
press Escape
e2e_wait_for 10 title_shown || e2e_fail "Esc in fullscreen does not give back the window with the title"
e2e_alive "$e2e_game_pid" || e2e_fail "the game ended on the way back from fullscreen"
IFS='x+' read -r _ _ frame_x frame_y <<<"$frame_at"
keep_step "$t/shot.png" wayland-window-again
e2e_note "the maximise box gave fullscreen, Esc the window again (frame at $frame_at)"
point_at $((frame_x + 320)) $((frame_y + 240))
xdotool click 1
press_closing Escape
e2e_wait_exit "$e2e_game_pid" 5
[ "$e2e_status" -eq 0 ] || e2e_fail "exit status $e2e_status after Esc on the title, back from fullscreen"
away


# ---- The compositor goes away ----------------------------------------------------------------------
start_game
e2e_wait_for 10 title_shown || { keep_step "$t/shot.png" wayland-fourth-run; e2e_fail "the fourth run shows no title"; }
kill "$weston_pid"
e2e_wait_for 10 e2e_gone "$weston_pid" || e2e_fail "weston does not end on SIGTERM"
e2e_wait_exit "$e2e_game_pid" 5
[ "$e2e_status" -eq 1 ] || e2e_fail "exit status $e2e_status when the compositor went away, not 1"
grep -qx 'quendrel: lost the display: .*' "$t/game.err" ||
  e2e_fail "standard error does not say the display was lost"
e2e_note "the compositor went away: status 1, $(cat "$t/game.err")"

# ---- A compositor that asks the window to close ------------------------------------------------------
# Sway sends a window the close request on `swaymsg kill`; it runs without a screen (its
# headless backend, drawn on the processor) and refuses to run as root, so root runs it as
# nobody, in a session folder of nobody's.
sway_runtime="$t/sway-runtime"
mkdir -m 700 "$sway_runtime"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody:nogroup "$sway_runtime"
  chmod 711 "$t"  # nobody passes through to its own folder and reads the configuration
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
cat >"$t/sway.conf" <<'EOF'
output * resolution 1024x768 bg #3060c0 solid_color
for_window [app_id="org.varnhold.quendrel"] floating enable, border none
EOF
chmod a+r "$t/sway.conf"
env XDG_RUNTIME_DIR="$sway_runtime" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
  WLR_RENDERER=pixman HOME="$sway_runtime" "${as_user[@]}" sway -c "$t/sway.conf" \
  >"$t/sway.log" 2>&1 &
e2e_pids+=($!)
sway_socket() { ls "$sway_runtime"/sway-ipc.*.sock; }
e2e_wait_for 20 sway_socket || e2e_fail "sway did not start: $(cat "$t/sway.log")"
wayland_socket=$(cd "$sway_runtime" && ls wayland-* | grep -v lock | head -n 1)
export SWAYSOCK=$(sway_socket)
e2e_start_game "$bin" -u DISPLAY XDG_RUNTIME_DIR="$sway_runtime" WAYLAND_DISPLAY="$wayland_socket" \
  SDL_VIDEODRIVER=wayland SDL_AUDIODRIVER=dummy
sway_title() {
  XDG_RUNTIME_DIR="$sway_runtime" WAYLAND_DISPLAY="$wayland_socket" grim "$t/sway.png" || return 1
  frame_at=$(black_box "$t/sway.png")
  local w h x y
  IFS='x+' read -r w h x y <<<"$frame_at"
  [ "$w" = 640 ] && [ "$h" = 480 ] || return 1
  convert "$t/sway.png" -crop "512x448+$((x + 64))+$((y + 16))" +repage "$picture"
  shows "$picture" "$t/title-2x.png" "${title_glints[@]}"
}
e2e_wait_for 15 sway_title || e2e_fail "under sway the title is not shown (frame at ${frame_at:-?})"
keep_step "$t/sway.png" sway-title
swaymsg '[app_id="org.varnhold.quendrel"] kill' >/dev/null || e2e_fail "swaymsg kill failed"
e2e_wait_exit "$e2e_game_pid" 5
[ "$e2e_status" -eq 0 ] || e2e_fail "exit status $e2e_status after the compositor asked the window to close"
e2e_note "sway showed the title and asked the window to close: exit status 0"

# ---- mutter, GNOME's compositor: F11 there and back, then Esc ---------------------------------
# mutter nested on the private X server, as weston is: its output is a window of that server,
# 1024 x 768, and takes the keys typed while the pointer is over it. It needs a session bus.
mutter_runtime="$t/mutter-runtime"
mkdir -m 700 "$mutter_runtime"
dbus-daemon --session --address="unix:path=$t/mutter-bus" --nofork >"$t/dbus.log" 2>&1 &
e2e_pids+=($!)
e2e_wait_for 10 test -S "$t/mutter-bus" || e2e_fail "no session bus for mutter: $(cat "$t/dbus.log")"
env XDG_RUNTIME_DIR="$mutter_runtime" DBUS_SESSION_BUS_ADDRESS="unix:path=$t/mutter-bus" \
  MUTTER_DEBUG_DUMMY_MODE_SPECS=1024x768 mutter --nested --wayland --no-x11 --wayland-display=mutter-0 \
  >"$t/mutter.log" 2>&1 &
e2e_pids+=($!)
e2e_wait_for 20 test -S "$mutter_runtime/mutter-0" || e2e_fail "mutter did not start: $(cat "$t/mutter.log")"
mutter_output() {
  output=$(xwininfo -root -children | awk '$2 == "\"mutter\":" { print $1; exit }')
  [ -n "$output" ]
}
e2e_wait_for 10 mutter_output || e2e_fail "mutter shows no output window"
# Keys typed at the keyboard reach the output window under the pointer.
press() { xdotool mousemove 512 384; e2e_type "$output" "$1"; }
e2e_start_game "$bin" -u DISPLAY XDG_RUNTIME_DIR="$mutter_runtime" WAYLAND_DISPLAY=mutter-0 \
  SDL_VIDEODRIVER=wayland SDL_AUDIODRIVER=dummy
e2e_wait_for 15 title_shown || { keep_step "$t/shot.png" mutter-title; e2e_fail "under mutter the title is not shown"; }
keep_step "$t/shot.png" mutter-title
press F11
e2e_wait_for 10 fullscreen_title || { keep_step "$t/shot.png" mutter-f11; e2e_fail "F11 under mutter does not give a fullscreen title"; }
keep_step "$t/shot.png" mutter-fullscreen
press F11
e2e_wait_for 10 title_shown || { keep_step "$t/shot.png" mutter-f11-back; e2e_fail "F11 in fullscreen under mutter does not give back the window with the title"; }
press_closing Escape
e2e_wait_exit "$e2e_game_pid" 10
[ "$e2e_status" -eq 0 ] || e2e_fail "exit status $e2e_status under mutter after F11 there and back and Esc on the title"
e2e_note "mutter: F11 gave fullscreen and back, Esc on the title ended the game with status 0"
