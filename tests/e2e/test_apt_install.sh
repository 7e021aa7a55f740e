#!/usr/bin/env bash
# The package as a player installs it: `apt-get install ./quendrel_….deb` puts the game
# where Debian keeps games; the command of its menu entry starts it from another folder, in
# a window under X that shows the title, and a close request ends it with status 0;
# `apt-get purge` then takes away every file and folder the package brought.
# Needs root (or sudo without a password); it leaves the machine's packages as they were.
# Usage: test_apt_install.sh BIN (the build tree's game folder)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_apt_install.sh BIN}" && pwd)
build=$(dirname "$bin")
title="Varnhold: Quendrel"
t=$e2e_tmp

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  sudo -n true 2>/dev/null || e2e_fail "installing a package needs root or sudo without a password"
  as_root=(sudo -n)
fi
if dpkg-query -W -f='${Status}' quendrel 2>/dev/null | grep -q 'ok installed'; then
  e2e_fail "a quendrel package is already installed here: this test does not replace it"
fi
apt_get() {
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=300 -y -q "$@"
}
installed=
remove_package() {
  [ -z "$installed" ] || apt_get purge quendrel >>"$t/apt.log" 2>&1 || true
  installed=
}
# The package goes before the rest is cleaned up, and the test's status stays its own.
trap 'status=$?; remove_package; (exit "$status"); e2e_cleanup' EXIT

(cd "$build" && cpack -G DEB -B "$t/package") >"$t/cpack.log" 2>&1 || e2e_fail "cpack failed: $(cat "$t/cpack.log")"
deb=$(ls "$t"/package/quendrel_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || e2e_fail "no package was made: $(cat "$t/cpack.log")"

# What the package brings, and which of it the machine had before (its shared folders).
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|; s|/$||' | grep -v '^$' >"$t/paths"
while read -r path; do
  [ -e "$path" ] || [ -L "$path" ] || echo "$path"
done <"$t/paths" >"$t/new-paths"
[ -s "$t/new-paths" ] || e2e_fail "the package brings nothing new to this machine"

installed=yes
apt_get install --no-install-recommends "$deb" >"$t/apt.log" 2>&1 ||
  e2e_fail "apt-get install failed: $(tail -n 20 "$t/apt.log")"
dpkg-query -W -f='${Status}' quendrel | grep -q 'ok installed' || e2e_fail "the package is not installed"
[ -x /usr/games/quendrel ] || e2e_fail "no /usr/games/quendrel"
e2e_note "installed $(basename "$deb") with apt-get"

# ---- Started as the menu starts it -------------------------------------------------------------
entry=/usr/share/applications/org.varnhold.quendrel.desktop
desktop-file-validate "$entry" || e2e_fail "desktop-file-validate rejects the installed entry"
command=$(sed -n 's/^Exec=//p' "$entry")
[ "$command" = /usr/games/quendrel ] || e2e_fail "the menu's command is '$command'"
e2e_start_desktop 1024x768
mkdir -p "$t/elsewhere"
(cd "$t/elsewhere" && exec env SDL_AUDIODRIVER=dummy $command) >"$t/game.out" 2>"$t/game.err" &
e2e_game_pid=$!
e2e_pids+=("$e2e_game_pid")
window=$(e2e_wait_window "$title")
e2e_wait_for 10 e2e_title_shown "$window" /usr/share/games/quendrel/gfx || e2e_fail "the installed game does not show its title"
keep_step "$t/shot.png" apt-installed-title
wmctrl -i -c "$window"
e2e_wait_exit "$e2e_game_pid" 5
[ "$e2e_status" -eq 0 ] || e2e_fail "the installed game ended with status $e2e_status"
e2e_note "the menu's command $command showed the title; closed with status 0"

# ---- Removed, it leaves nothing behind ------------------------------------------------------------
apt_get purge quendrel >>"$t/apt.log" 2>&1 || e2e_fail "apt-get purge failed: $(tail -n 20 "$t/apt.log")"
installed=
left=$(while read -r path; do
  if [ -e "$path" ] || [ -L "$path" ]; then echo "$path"; fi
done <"$t/new-paths")
[ -z "$left" ] || e2e_fail "removing the package left behind: $left"
dpkg-query -W -f='${Status}' quendrel 2>/dev/null | grep -q 'ok installed' && e2e_fail "the package is still installed"
e2e_note "purged: the $(wc -l <"$t/new-paths") files and folders it brought are gone"
