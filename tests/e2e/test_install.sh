#!/usr/bin/env bash
# Installing the game: `cmake --install` into a fresh prefix lays it out as Debian keeps
# games: the program in lib/games/quendrel with links to its pictures and sounds under
# share/games/quendrel, a link in games/ that starts it from anywhere, a valid desktop entry
# whose command is that link, the icon, the AppStream metadata and the manual page.
# Usage: test_install.sh BIN (the build tree's game folder)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_install.sh BIN}" && pwd)
build=$(dirname "$bin")
prefix="$e2e_tmp/prefix"
cmake --install "$build" --prefix "$prefix" >"$e2e_tmp/install.log" 2>&1 \
  || e2e_fail "cmake --install failed: $(cat "$e2e_tmp/install.log")"

for path in lib/games/quendrel/quendrel share/games/quendrel/gfx/title.png \
  share/games/quendrel/sfx/song1.ogg lib/games/quendrel/gfx/title.png lib/games/quendrel/sfx/song1.ogg \
  share/applications/quendrel.desktop share/icons/hicolor/64x64/apps/quendrel.png \
  share/metainfo/org.varnhold.quendrel.metainfo.xml share/man/man6/quendrel.6.gz; do
  [ -f "$prefix/$path" ] || e2e_fail "$path was not installed"
done
for link in games/quendrel lib/games/quendrel/gfx lib/games/quendrel/sfx; do
  [ -L "$prefix/$link" ] || e2e_fail "$link is not a link"
  case "$(readlink "$prefix/$link")" in /*) e2e_fail "$link is an absolute link" ;; esac
done
grep -qx "Exec=$prefix/games/quendrel" "$prefix/share/applications/quendrel.desktop" ||
  e2e_fail "the desktop entry does not start the installed game: $(grep '^Exec=' "$prefix/share/applications/quendrel.desktop")"
[ "$(identify -format '%w %h' "$prefix/share/icons/hicolor/64x64/apps/quendrel.png")" = "64 64" ] \
  || e2e_fail "the icon is not 64 x 64"
for n in title glare play ring skull cups font end; do
  cmp -s "$bin/gfx/$n.png" "$prefix/share/games/quendrel/gfx/$n.png" || e2e_fail "gfx/$n.png differs"
done

desktop-file-validate "$prefix/share/applications/quendrel.desktop" \
  || e2e_fail "desktop-file-validate rejects the desktop entry"
grep -qx 'Name=Varnhold: Quendrel' "$prefix/share/applications/quendrel.desktop" || e2e_fail "desktop Name"
grep -qx 'Categories=Game;ArcadeGame;' "$prefix/share/applications/quendrel.desktop" || e2e_fail "Categories"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/org.varnhold.quendrel.metainfo.xml" \
  >"$e2e_tmp/appstream.log" 2>&1 || e2e_fail "appstreamcli rejects the metadata: $(cat "$e2e_tmp/appstream.log")"
e2e_note "installed and validated"

# Without a display server: an offscreen display and no sound card. SIGTERM is a close request.
e2e_run_offscreen "$prefix/games" "the installed game"
e2e_note "ran offscreen through the link and closed with status 0"

# In a window, started through the link from another folder.
e2e_start_desktop 1024x768
e2e_start_game "$prefix/games" SDL_AUDIODRIVER=dummy
window=$(e2e_wait_window "Varnhold: Quendrel")
read -r _ _ width height < <(e2e_client_geometry "$window")
[ "$width x $height" = "640 x 480" ] || e2e_fail "client area $width x $height"
wmctrl -i -c "$window"
e2e_wait_exit "$e2e_game_pid" 2
[ "$e2e_status" -eq 0 ] || e2e_fail "windowed run ended with status $e2e_status"
e2e_note "ran in a window through the link and closed with status 0"
