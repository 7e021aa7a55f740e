#!/usr/bin/env bash
# The window as docks and task bars match it to its menu entry: the game installed with
# `cmake --install`, started by its desktop entry's command, names its window after the
# entry's id (the file's name), which the entry's StartupWMClass names too: on an X server
# both strings of WM_CLASS, under a Wayland compositor (sway) the app id. Its _NET_WM_ICON
# holds the installed icon at each of its sizes, 16 to 256 pixels, pixel for pixel.
# Usage: test_window_identity.sh BIN (the build tree's game folder)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_window_identity.sh BIN}" && pwd)
build=$(dirname "$bin")
t=$e2e_tmp
prefix=$t/prefix
cmake --install "$build" --prefix "$prefix" >"$t/install.log" 2>&1 || e2e_fail "cmake --install failed: $(cat "$t/install.log")"
entry=$(ls "$prefix"/share/applications/*.desktop)
id=$(basename "$entry" .desktop)
command=$(sed -n 's/^Exec=//p' "$entry")
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ "$wm_class" = "$id" ] || e2e_fail "the desktop entry's StartupWMClass is '$wm_class', not its id '$id'"
[ -x "$command" ] || e2e_fail "the desktop entry's command '$command' is not the installed game"
title="Varnhold: Quendrel"

# start_entry NAME=VALUE...: the game as the menu starts it, from another folder.
start_entry() {
  mkdir -p "$t/elsewhere"
  (cd "$t/elsewhere" && exec env "$@" "$command") >"$t/game.out" 2>"$t/game.err" &
  e2e_game_pid=$!
  e2e_pids+=("$e2e_game_pid")
}

# ---- X11 -----------------------------------------------------------------------------------------
e2e_start_desktop
start_entry SDL_AUDIODRIVER=dummy
window=$(e2e_wait_window "$title")
class=$(xprop -id "$window" -notype WM_CLASS)
[ "$class" = "WM_CLASS = \"$id\", \"$id\"" ] || e2e_fail "the window's class is '$class', not \"$id\", \"$id\""
e2e_note "X11: WM_CLASS \"$id\", \"$id\", the desktop entry's id and StartupWMClass"

# Each image of the property against the installed icon of its size, read as RGBA.
xprop -id "$window" -len 4000000 -notype 32c _NET_WM_ICON >"$t/icon.txt"
for size in 16 32 48 64 128 256; do
  convert "$prefix/share/icons/hicolor/${size}x$size/apps/$id.png" -depth 8 "rgba:$t/icon-$size.rgba"
done
python3 - "$t" <<'PY' || e2e_fail "the window's icon is not the installed one at each size (above)"
import struct
import sys

folder = sys.argv[1]
text = open(f"{folder}/icon.txt").read().split("=", 1)[1]
values = [int(v, 0) for v in text.replace("\n", "").split(",")]
sizes, at = [], 0
while at + 2 <= len(values):
    width, height = values[at], values[at + 1]
    pixels = values[at + 2 : at + 2 + width * height]
    at += 2 + width * height
    sizes.append(width)
    if width != height or len(pixels) != width * height:
        sys.exit(f"an image of {width} x {height} with {len(pixels)} pixels")
    try:
        rgba = open(f"{folder}/icon-{width}.rgba", "rb").read()
    except FileNotFoundError:
        sys.exit(f"an image of {width} pixels, a size the icon is not installed at")
    for i, argb in enumerate(pixels):
        r, g, b, a = struct.unpack_from("4B", rgba, i * 4)
        if a == 0 and argb >> 24 == 0:
            continue
        if argb != (a << 24 | r << 16 | g << 8 | b):
            sys.exit(f"the {width}-pixel image differs at pixel {i}: {argb:#010x}, the icon {r},{g},{b},{a}")
if sizes != [16, 32, 48, 64, 128, 256]:
    sys.exit(f"images of {sizes} pixels")
PY
e2e_note "X11: _NET_WM_ICON holds the installed icon at 16, 32, 48, 64, 128 and 256 pixels"
kill -TERM "$e2e_game_pid"
e2e_wait_exit "$e2e_game_pid" 10
[ "$e2e_status" -eq 0 ] || e2e_fail "X11: exit status $e2e_status"

# ---- Wayland: sway, headless, as in test_wayland.sh (it refuses to run as root) --------------
sway_runtime=$t/sway-runtime
mkdir -m 700 "$sway_runtime"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody:nogroup "$sway_runtime"
  chmod 711 "$t"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
printf 'output * resolution 1024x768 bg #3060c0 solid_color\n' >"$t/sway.conf"
chmod a+r "$t/sway.conf"
env XDG_RUNTIME_DIR="$sway_runtime" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
  WLR_RENDERER=pixman HOME="$sway_runtime" "${as_user[@]}" sway -c "$t/sway.conf" \
  >"$t/sway.log" 2>&1 &
e2e_pids+=($!)
sway_socket() { ls "$sway_runtime"/sway-ipc.*.sock; }
e2e_wait_for 20 sway_socket || e2e_fail "sway did not start: $(cat "$t/sway.log")"
wayland_socket=$(cd "$sway_runtime" && ls wayland-* | grep -v lock | head -n 1)
export SWAYSOCK=$(sway_socket)
start_entry -u DISPLAY XDG_RUNTIME_DIR="$sway_runtime" WAYLAND_DISPLAY="$wayland_socket" \
  SDL_VIDEODRIVER=wayland SDL_AUDIODRIVER=dummy
app_ids() { swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("name") == sys.argv[1]:
        print(node.get("app_id"))
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))' "$title"; }
app_id=
shown() { app_id=$(app_ids) && [ -n "$app_id" ]; }
e2e_wait_for 20 shown || e2e_fail "sway lists no window titled '$title': $(cat "$t/game.err")"
[ "$app_id" = "$id" ] || e2e_fail "Wayland: the window's app id is '$app_id', not '$id'"
e2e_note "Wayland (sway): app id $app_id, the desktop entry's id"
swaymsg "[app_id=\"$id\"] kill" >/dev/null || e2e_fail "swaymsg kill failed"
e2e_wait_exit "$e2e_game_pid" 10
[ "$e2e_status" -eq 0 ] || e2e_fail "Wayland: exit status $e2e_status"
