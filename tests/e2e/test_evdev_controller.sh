#!/usr/bin/env bash
# The game played with a controller that the kernel takes for a real one: an evdev device
# made through /dev/uinput (tests/tools/uinput_pad, laid out as a wired Xbox 360 pad), its
# buttons held as a player's thumb holds them. A on the title opens the board, the d-pad's
# right moves the ring to the second cup, Start drops a skull and pays 100, and B on the
# board shows the results; the game then ends with status 0 on a close request.
# Skipped, saying why, where /dev/uinput cannot be written (a container, a user without the
# right to it).
# Usage: test_evdev_controller.sh BIN (the game folder; uinput_pad in ../tests)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_evdev_controller.sh BIN}" && pwd)
[ -x "$bin/quendrel" ] || e2e_fail "no game at $bin/quendrel"
uinput_pad=$bin/../tests/uinput_pad
[ -x "$uinput_pad" ] || e2e_fail "no uinput_pad at $uinput_pad"
if [ ! -e /dev/uinput ]; then
  echo "SKIP: no /dev/uinput on this machine: no controller device can be made"
  exit 77
fi
if [ ! -w /dev/uinput ]; then
  echo "SKIP: /dev/uinput is not writable by $(id -un): no controller device can be made"
  exit 77
fi
gfx=$bin/gfx
title="Varnhold: Quendrel"
t=$e2e_tmp
source "$(dirname "$0")/game_round.sh"

mkfifo "$t/pad-orders"
"$uinput_pad" <"$t/pad-orders" >"$t/pad.out" 2>"$t/pad.err" &
e2e_pids+=($!)
exec 5>"$t/pad-orders"
e2e_wait_for 5 grep -qx ready "$t/pad.out" || {
  [ -s "$t/pad.err" ] && echo "SKIP: $(cat "$t/pad.err")" && exit 77
  e2e_fail "uinput_pad made no device"
}

e2e_start_desktop 1024x768
# SDL looks at /dev/input itself, as it does where no udev daemon has told it of devices.
e2e_start_game "$bin" SDL_AUDIODRIVER=dummy SDL_JOYSTICK_DISABLE_UDEV=1
window=$(e2e_wait_window "$title")
# Controllers reach only a game whose window has the focus.
xdotool windowactivate --sync "$window" 2>/dev/null || true
e2e_wait_for 20 title_shown || e2e_fail "the title is not shown"

# A button held as a key is (e2e_type's holds), the game's frames going on meanwhile.
press() {
  local hold=${e2e_holds[e2e_typed % ${#e2e_holds[@]}]}
  e2e_typed=$((e2e_typed + 1))
  echo "down $1" >&5
  sleep "0.$(printf '%03d' "$hold")"
  echo "up $1" >&5
}

press a
e2e_wait_for 5 board_shown 0 || e2e_fail "A on the controller does not open the board"
press right
e2e_wait_for 5 board_shown 1 || e2e_fail "the d-pad's right does not move the ring to the second cup"
press start
paid() { look && [ "$(credits)" = 900 ]; }
e2e_wait_for 5 paid || e2e_fail "Start on the board drops no skull"
wait_settled_on() {
  e2e_wait_for 15 board_shown 1 || e2e_fail "the skull still shows 15 s after the drop"
  sleep 0.5
}
wait_settled_on
press b
e2e_wait_for 5 results_shown || e2e_fail "B on the board does not show the results"
e2e_note "A, the d-pad, Start and B of an evdev controller played a round and showed its results"
exec 5>&-
kill -TERM "$e2e_game_pid"
e2e_wait_exit "$e2e_game_pid" 10
[ "$e2e_status" -eq 0 ] || e2e_fail "exit status $e2e_status after a close request"
