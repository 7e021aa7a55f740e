# Helpers for the end-to-end tests: a private X server with a window manager, the game
# started from a folder of its own, screenshots, and a clean end whatever happens.
# Source it from a test; everything it starts is stopped and its folder removed on exit.
set -euo pipefail

e2e_tmp=$(mktemp -d "${TMPDIR:-/tmp}/quendrel-e2e.XXXXXX")
e2e_pids=()
e2e_game_pid=
# Files a test leaves outside its folder (the socket of a server it killed), removed at the end.
e2e_files=()

# The window manager, Mesa and fontconfig keep caches under the home folder.
export HOME="$e2e_tmp/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
mkdir -p "$HOME"

e2e_cleanup() {
  local status=$?
  local i
  for ((i = ${#e2e_pids[@]} - 1; i >= 0; i--)); do
    kill "${e2e_pids[i]}" 2>/dev/null || true
  done
  for ((i = ${#e2e_pids[@]} - 1; i >= 0; i--)); do
    # A process that ignores the request (a message box waiting for a click) is killed.
    e2e_wait_for 5 e2e_gone "${e2e_pids[i]}" || kill -KILL "${e2e_pids[i]}" 2>/dev/null || true
    wait "${e2e_pids[i]}" 2>/dev/null || true
  done
  [ "${#e2e_files[@]}" -eq 0 ] || rm -f "${e2e_files[@]}"
  # Under Wine, whatever is left of the prefix's processes goes too.
  [ -z "${QUENDREL_E2E_WINE:-}" ] || { wineserver -k 2>/dev/null || true; }
  rm -rf "$e2e_tmp"
  exit "$status"
}
trap e2e_cleanup EXIT
trap 'exit 130' INT TERM

e2e_fail() {
  echo "FAIL: $*" >&2
  if [ -s "$e2e_tmp/game.err" ]; then
    echo "--- the game's standard error:" >&2
    cat "$e2e_tmp/game.err" >&2
  fi
  exit 1
}

e2e_note() { echo "e2e: $*"; }

# Waits up to SECONDS for COMMAND... to succeed, checking every 50 ms.
e2e_wait_for() {
  local seconds=$1
  shift
  local tries=$((seconds * 20))
  while ! "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.05
  done
}

# e2e_within SECONDS COMMAND...: the same by the clock: tries COMMAND until it succeeds or
# SECONDS (whole) have passed, at least once, however long each try takes.
e2e_within() {
  local until=$((${EPOCHREALTIME/./} + $1 * 1000000))
  shift
  until "$@" >/dev/null 2>&1; do
    [ "${EPOCHREALTIME/./}" -lt "$until" ] || return 1
    sleep 0.05
  done
}

e2e_alive() { kill -0 "$1" 2>/dev/null; }
e2e_gone() { ! e2e_alive "$1"; }

# e2e_start_xserver [WIDTHxHEIGHT]: an X server on a free display; DISPLAY is exported for
# everything started afterwards.
# Each server writes its display into a file of its own: a test that starts a second server
# after the first has gone must not read the first one's number before the second has
# written its own (the redirection happens in the background, after this goes on).
e2e_start_xserver() {
  local size=${1:-1024x768} number
  number=$(mktemp "$e2e_tmp/display.XXXXXX")
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset \
    3>"$number" >"$number.log" 2>&1 &
  e2e_pids+=($!)
  e2e_wait_for 10 grep -q '[0-9]' "$number" || e2e_fail "Xvfb did not start: $(cat "$number.log")"
  export DISPLAY=":$(tr -dc '0-9' <"$number")"
}

# e2e_start_desktop [WIDTHxHEIGHT]: the X server with openbox on it, or with the window
# manager QUENDREL_E2E_WM names (e2e_start_window_manager), to try a test under another.
e2e_start_desktop() {
  e2e_start_xserver "$@"
  e2e_start_window_manager "${QUENDREL_E2E_WM:-openbox}"
}

# e2e_start_window_manager NAME: one of the window managers players have, on the X server
# started already: openbox, xfwm4 (Xfce's), icewm, fluxbox or mutter (GNOME's, as the X
# server's window manager). mutter, and xfwm4's settings, need a session bus: it is started
# for them.
e2e_start_window_manager() {
  local name=$1 command
  case "$name" in
    openbox) command=(openbox --sm-disable) ;;
    xfwm4) command=(xfwm4 --compositor=off --sm-client-disable) ;;
    icewm) command=(icewm) ;;
    fluxbox)
      # Without a wallpaper: fluxbox's own would put up a box over the game where it cannot
      # set one.
      mkdir -p "$HOME/.fluxbox"
      echo 'background: none' >"$HOME/.fluxbox/overlay"
      echo "session.styleOverlay: $HOME/.fluxbox/overlay" >"$HOME/.fluxbox/init"
      command=(fluxbox -rc "$HOME/.fluxbox/init")
      ;;
    mutter) command=(mutter --x11 --sm-disable) ;;
    *) e2e_fail "no window manager called $name" ;;
  esac
  # A bus of the test's own, never the session's of whoever runs the tests.
  if [ "$name" = mutter ] || [ "$name" = xfwm4 ]; then
    local bus
    bus=$(mktemp -u "$e2e_tmp/bus.XXXXXX")
    dbus-daemon --session --address="unix:path=$bus" --nofork >"$bus.log" 2>&1 &
    e2e_pids+=($!)
    e2e_wait_for 10 test -S "$bus" || e2e_fail "no session bus: $(cat "$bus.log")"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$bus"
  fi
  "${command[@]}" >"$e2e_tmp/$name.log" 2>&1 &
  e2e_pids+=($!)
  e2e_wait_for 20 wmctrl -m || e2e_fail "$name did not start: $(cat "$e2e_tmp/$name.log")"
}

# The game in the folder BIN is BIN/quendrel, or with QUENDREL_E2E_WINE set the Windows
# build's BIN/quendrel.exe, run under Wine (WINEPREFIX names its prefix).
# Where mingw-w64 or Wine could not be had there is no Windows build to run: that test is
# skipped, saying so.
e2e_check_game() {
  if [ -n "${QUENDREL_E2E_WINE:-}" ]; then
    command -v wine >/dev/null || { echo "SKIP: Wine is not installed (scripts/deps.sh installs it)"; exit 77; }
    [ -x "$1/quendrel.exe" ] || { echo "SKIP: no Windows build at $1/quendrel.exe (make windows)"; exit 77; }
    # The prefix's Wine server and desktop start afresh, on this test's X server.
    wineserver -k 2>/dev/null || true
    wineserver -w
  else
    [ -x "$1/quendrel" ] || e2e_fail "no game at $1/quendrel"
  fi
}

# e2e_start_game BIN [NAME=VALUE...]: starts the game in BIN from a folder that is not its
# own, with the given environment added; its pid is in e2e_game_pid, its output in
# $e2e_tmp/game.out and game.err.
e2e_start_game() {
  local bin=$1
  shift
  local command=("$bin/quendrel")
  [ -z "${QUENDREL_E2E_WINE:-}" ] || command=(wine "$bin/quendrel.exe")
  # Another processor's build, under qemu-user with its libraries' root (scripts/arm64.sh).
  [ -z "${QUENDREL_E2E_QEMU_ROOT:-}" ] || command=(qemu-aarch64 -L "$QUENDREL_E2E_QEMU_ROOT" "$bin/quendrel")
  mkdir -p "$e2e_tmp/elsewhere"
  (cd "$e2e_tmp/elsewhere" && exec env "$@" "${command[@]}") >"$e2e_tmp/game.out" 2>"$e2e_tmp/game.err" &
  e2e_game_pid=$!
  e2e_pids+=("$e2e_game_pid")
}

# e2e_wait_window TITLE [SECONDS]: prints the id of the visible window titled exactly TITLE.
e2e_wait_window() {
  local title=$1 seconds=${2:-20}
  local tries=$((seconds * 20)) id
  for ((; tries > 0; tries--)); do
    id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1) || true
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    [ -z "$e2e_game_pid" ] || e2e_alive "$e2e_game_pid" || e2e_fail "the game ended before its window showed"
    sleep 0.05
  done
  e2e_fail "no window titled '$title' within $seconds s"
}

# e2e_client_geometry WINDOW: prints "X Y WIDTH HEIGHT" of its client area on the screen.
e2e_client_geometry() {
  xwininfo -id "$1" | awk '
    /Absolute upper-left X:/ { x = $NF }
    /Absolute upper-left Y:/ { y = $NF }
    /^ *Width:/ { w = $NF }
    /^ *Height:/ { h = $NF }
    END { print x, y, w, h }'
}

# e2e_key WINDOW KEY: presses and releases KEY for WINDOW. Wine takes keys only from the
# keyboard itself, into the window with the focus, so there the window is focused first and
# the key typed through the X server's test extension. A window that has just been given
# the focus learns of it only when its program next looks at its messages: a key typed
# before then is lost. The first key of a test always activates the window and waits, since
# a window that shows early (while the music decodes) may be handed the focus again by Wine
# after it has drawn its first frames.
e2e_key() {
  if [ -n "${QUENDREL_E2E_WINE:-}" ]; then
    if [ "$(xdotool getwindowfocus 2>/dev/null)" != "$1" ] || [ -z "${e2e_wine_keyed:-}" ]; then
      xdotool windowactivate --sync "$1"
      sleep 0.5
    fi
    e2e_wine_keyed=1
    xdotool key "$2"
  else
    xdotool key --window "$1" "$2"
  fi
}

# e2e_type WINDOW KEY: KEY pressed as a person presses it, into WINDOW: the window gets the
# focus where it has not got it (as a click on it would give it), then the key goes down at
# the keyboard (the X server's test extension), stays down for a while and comes up; the
# game goes on with its frames meanwhile, and may switch windows while the key is held. The
# holds run from 50 to 200 ms, different from one press to the next, in an order that
# repeats from the test's start, so that a failure can be had again. KEY may be a chord
# (alt+Return): its keys go down in order and come up together.
e2e_holds=(90 160 60 200 120 50 180 140 70 110 200 50)
e2e_typed=0
e2e_type() {
  local window=$1 key=$2 hold
  hold=${e2e_holds[e2e_typed % ${#e2e_holds[@]}]}
  e2e_typed=$((e2e_typed + 1))
  if [ -n "${QUENDREL_E2E_WINE:-}" ]; then
    # See e2e_key: Wine's window learns of a new focus only at its next look.
    if [ "$(xdotool getwindowfocus 2>/dev/null)" != "$window" ] || [ -z "${e2e_wine_keyed:-}" ]; then
      xdotool windowactivate --sync "$window"
      sleep 0.5
    fi
    e2e_wine_keyed=1
  elif [ "$(xdotool getwindowfocus 2>/dev/null)" != "$window" ]; then
    timeout 5 xdotool windowactivate --sync "$window" 2>/dev/null || true
  fi
  xdotool keydown "$key"
  sleep "0.$(printf '%03d' "$hold")"
  xdotool keyup "$key"
}

e2e_screenshot() { import -window root "$1"; }

# e2e_nonblack_pixels IMAGE: how many pixels of IMAGE are not pure black.
e2e_nonblack_pixels() {
  convert "$1" -alpha off -fill white +opaque black -colorspace gray -format '%[fx:round(mean*w*h)]' info:
}

# e2e_wait_exit PID SECONDS: waits for PID (a child of this shell) to end and puts its exit
# status into e2e_status; fails when it is still running after SECONDS.
e2e_wait_exit() {
  local pid=$1 seconds=$2
  local tries
  tries=$(awk -v s="$seconds" 'BEGIN { print int(s * 100) }')
  while e2e_alive "$pid"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || e2e_fail "pid $pid still running ${seconds} s later"
    sleep 0.01
  done
  e2e_status=0
  wait "$pid" || e2e_status=$?
}

# e2e_run_offscreen BIN WHAT: starts BIN/quendrel with no window system and no sound card,
# lets it run, then asks it to close (SIGTERM is a close request); it must end with status 0.
e2e_run_offscreen() {
  local bin=$1 what=$2
  e2e_start_game "$bin" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
  sleep 1.5
  e2e_alive "$e2e_game_pid" || e2e_fail "$what did not keep running offscreen"
  kill -TERM "$e2e_game_pid"
  e2e_wait_exit "$e2e_game_pid" 2
  [ "$e2e_status" -eq 0 ] || e2e_fail "$what ended offscreen with status $e2e_status"
}

# outer_corner WINDOW: "X Y" of the outer top-left corner of the window manager's frame
# around WINDOW, its top-level ancestor.
outer_corner() {
  local window=$1 root parent
  root=$(xwininfo -root | awk '/Window id:/ { print $4; exit }')
  while parent=$(xwininfo -tree -id "$window" | awk '/Parent window id:/ { print $4 }') &&
    [ -n "$parent" ] && [ "$parent" != "$root" ]; do
    window=$parent
  done
  xwininfo -id "$window" | awk '
    /Absolute upper-left X:/ { x = $NF }
    /Absolute upper-left Y:/ { y = $NF }
    /Border width:/ { b = $NF }
    END { print x - b, y - b }'
}

# ---- driving the game's window -------------------------------------------------------------
# The tests keep the id of the game's window in $window.

e2e_keep=${QUENDREL_E2E_SHOTS:-}
[ -z "$e2e_keep" ] || mkdir -p "$e2e_keep"

# keep_step FILE NAME: keeps a screenshot of a step, in the test's folder (for its failure
# report) and in QUENDREL_E2E_SHOTS when that names a folder.
keep_step() {
  cp "$1" "$e2e_tmp/step-$2.png"
  [ -z "$e2e_keep" ] || cp "$1" "$e2e_keep/$2.png"
}
press() { e2e_type "$window" "$1"; }
# A key whose press closes the window: the window may be gone before the key is let go.
press_closing() { e2e_type "$window" "$1" 2>/dev/null || true; }

# ---- two monitors -------------------------------------------------------------------------

# e2e_monitors: the active monitors as "WxH+X+Y ...", in RandR's order.
e2e_monitors() {
  xrandr --listactivemonitors | awk 'NR > 1 { gsub(/\/[0-9]+/, "", $3); print $3 }' | tr '\n' ' '
}

# e2e_start_two_monitors: two monitors side by side, 1024 x 768 at (0, 0) and 1280 x 960 at
# (1024, 0), on an X server whose RandR outputs (DUMMY0, DUMMY1) are the monitors, as a
# desktop with two screens has them (Xorg's dummy driver, which has outputs to switch on),
# with openbox on it; DISPLAY is exported for everything started afterwards.
e2e_start_two_monitors() {
  local t=$e2e_tmp
  cat >"$t/xorg.conf" <<'CONF'
Section "Device"
  Identifier "card"
  Driver "dummy"
  VideoRam 65536
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5-1000
  VertRefresh 5-200
EndSection
Section "Screen"
  Identifier "screen"
  Device "card"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 2304 960
  EndSubSection
EndSection
CONF
  Xorg -displayfd 3 -config "$t/xorg.conf" -configdir "$t/no-conf.d" -logfile "$t/xorg.log" \
    -nolisten tcp -noreset -novtswitch -sharevts 3>"$t/display" >"$t/xorg.out" 2>&1 &
  e2e_pids+=($!)
  e2e_wait_for 20 grep -q '[0-9]' "$t/display" || e2e_fail "Xorg did not start: $(tail -n 20 "$t/xorg.log" 2>/dev/null)"
  export DISPLAY=":$(tr -dc '0-9' <"$t/display")"
  xrandr --output DUMMY0 --mode 1024x768 --pos 0x0 || e2e_fail "the first monitor cannot be set to 1024 x 768"
  xrandr --addmode DUMMY1 1280x960 && xrandr --output DUMMY1 --mode 1280x960 --pos 1024x0 ||
    e2e_fail "no second monitor: $(xrandr 2>&1 | head -n 5)"
  [ "$(e2e_monitors)" = "1024x768+0+0 1280x960+1024+0 " ] || e2e_fail "the monitors are $(e2e_monitors)"
  openbox --sm-disable >"$t/openbox.log" 2>&1 &
  e2e_pids+=($!)
  e2e_wait_for 10 wmctrl -m || e2e_fail "openbox did not start: $(cat "$t/openbox.log")"
}

# e2e_game_window: the id of the visible window titled $title, if there is one; a switch
# between the window and fullscreen may make a new window, so tests ask again after one.
e2e_game_window() { xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1; }

# e2e_game_window_lit: whether the game's window is there (kept in `window`) with its client
# area lit, not black: a picture of the game's is on it.
e2e_game_window_lit() {
  window=$(e2e_game_window) && [ -n "$window" ] || return 1
  e2e_screenshot "$e2e_tmp/shot.png"
  local x y w h
  read -r x y w h < <(e2e_client_geometry "$window")
  convert "$e2e_tmp/shot.png" -crop "${w}x${h}+${x}+${y}" +repage "$e2e_tmp/client.png"
  [ "$(e2e_nonblack_pixels "$e2e_tmp/client.png")" -gt 100000 ]
}

# e2e_only_the_game_places_windows: openbox, started after this, puts every new window at
# (10, 10): a window found centred was centred by the game itself.
e2e_only_the_game_places_windows() {
  mkdir -p "$XDG_CONFIG_HOME/openbox"
  cat >"$XDG_CONFIG_HOME/openbox/rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <applications>
    <application class="*">
      <position force="yes"><x>10</x><y>10</y></position>
    </application>
  </applications>
</openbox_config>
XML
}

# e2e_stop_since FIRST: ends what was started since e2e_pids held FIRST entries (a desktop's
# X server and window manager) but the game, which the test has waited for, before the next
# desktop comes.
e2e_stop_since() {
  local first=$1 i
  for ((i = ${#e2e_pids[@]} - 1; i >= first; i--)); do
    [ "${e2e_pids[i]}" = "$e2e_game_pid" ] && continue
    kill "${e2e_pids[i]}" 2>/dev/null || true
    wait "${e2e_pids[i]}" 2>/dev/null || true
  done
  e2e_pids=("${e2e_pids[@]:0:first}")
  e2e_game_pid=
}

# e2e_title_shown WINDOW GFX: whether WINDOW shows the words of the title picture GFX/title.png
# at the scale of 2, pixel for pixel, away from every glint.
e2e_title_shown() {
  local window=$1 gfx=$2 cx cy count
  [ -f "$e2e_tmp/title-part.png" ] ||
    convert "$gfx/title.png" -alpha off -fill black -opaque '#ff00ff' -sample 200% \
      -crop 200x100+150+20 +repage "$e2e_tmp/title-part.png"
  read -r cx cy _ _ < <(e2e_client_geometry "$window")
  e2e_screenshot "$e2e_tmp/shot.png"
  convert "$e2e_tmp/shot.png" -crop "200x100+$((cx + 64 + 150))+$((cy + 16 + 20))" +repage "$e2e_tmp/shown-part.png"
  count=$(compare -metric AE "$e2e_tmp/shown-part.png" "$e2e_tmp/title-part.png" null: 2>&1) || true
  [ "${count%% *}" = 0 ]
}
