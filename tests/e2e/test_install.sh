#!/usr/bin/env bash
# Installing the game: `cmake --install` into a fresh prefix lays it out as Debian keeps
# games: the program in lib/games/quendrel with links to its pictures and sounds under
# share/games/quendrel, a link in games/ that starts it from anywhere, a valid desktop entry
# whose command is that link, the icon at every size, the AppStream metadata (its content
# rating, developer and keywords; the desktop entry and icon named after its id) and the
# manual page.
# Usage: test_install.sh BIN (the build tree's game folder)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_install.sh BIN}" && pwd)
build=$(dirname "$bin")
prefix="$e2e_tmp/prefix"
cmake --install "$build" --prefix "$prefix" >"$e2e_tmp/install.log" 2>&1 \
  || e2e_fail "cmake --install failed: $(cat "$e2e_tmp/install.log")"

for path in lib/games/quendrel/quendrel share/games/quendrel/gfx/title.png \
  share/games/quendrel/sfx/song1.ogg lib/games/quendrel/gfx/title.png lib/games/quendrel/sfx/song1.ogg \
  share/applications/org.varnhold.quendrel.desktop \
  share/metainfo/org.varnhold.quendrel.metainfo.xml share/man/man6/quendrel.6.gz; do
  [ -f "$prefix/$path" ] || e2e_fail "$path was not installed"
done
for link in games/quendrel lib/games/quendrel/gfx lib/games/quendrel/sfx; do
  [ -L "$prefix/$link" ] || e2e_fail "$link is not a link"
  case "$(readlink "$prefix/$link")" in /*) e2e_fail "$link is an absolute link" ;; esac
done
entry=$prefix/share/applications/org.varnhold.quendrel.desktop
grep -qx "Exec=$prefix/games/quendrel" "$entry" ||
  e2e_fail "the desktop entry does not start the installed game: $(grep '^Exec=' "$entry")"
# The icon the entry names, at each size a menu or a dock asks for: the generator's.
icon_name=$(sed -n 's/^Icon=//p' "$entry")
[ "$icon_name" = org.varnhold.quendrel ] || e2e_fail "the desktop entry's icon is '$icon_name', not the game's id"
for size in 16 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x$size/apps/$icon_name.png
  [ -f "$icon" ] || e2e_fail "no $size-pixel icon ($icon)"
  [ "$(identify -format '%w %h' "$icon")" = "$size $size" ] || e2e_fail "the $size-pixel icon is $(identify -format '%w x %h' "$icon")"
  cmp -s "$icon" "$build/generated/icon-$size.png" || e2e_fail "the $size-pixel icon is not the generator's"
done
stray=$(find "$prefix/share/icons" -type f ! -name "$icon_name.png")
[ -z "$stray" ] || e2e_fail "icons under another name: $stray"
for n in title glare play ring skull cups font end; do
  cmp -s "$bin/gfx/$n.png" "$prefix/share/games/quendrel/gfx/$n.png" || e2e_fail "gfx/$n.png differs"
done

desktop-file-validate "$entry" || e2e_fail "desktop-file-validate rejects the desktop entry"
grep -qx 'Name=Varnhold: Quendrel' "$entry" || e2e_fail "desktop Name"
grep -qx 'Categories=Game;ArcadeGame;' "$entry" || e2e_fail "Categories"
metainfo=$prefix/share/metainfo/org.varnhold.quendrel.metainfo.xml
appstreamcli validate --no-net --pedantic "$metainfo" \
  >"$e2e_tmp/appstream.log" 2>&1 || e2e_fail "appstreamcli rejects the metadata: $(cat "$e2e_tmp/appstream.log")"
# What a store shows and filters by, read as a store reads it: the game gambles with play
# credits (OARS money-gambling "mild"), and nothing else of the rating applies; who made it
# and under which licence; a short summary; the controls it is played with, named in the
# description with their keys; what a player searching for a game of chance types; the entry
# it launches.
python3 - "$metainfo" "$(basename "$entry")" "$icon_name" <<'PY' || e2e_fail "the metadata tells the wrong story (above)"
import sys
import xml.etree.ElementTree as ET

metainfo, entry, icon = sys.argv[1:]
root = ET.parse(metainfo).getroot()
wrong = []
rating = root.find("content_rating")
if rating is None or rating.get("type") != "oars-1.1":
    wrong.append("no OARS 1.1 content rating")
else:
    attributes = {a.get("id"): a.text for a in rating.findall("content_attribute")}
    if attributes != {"money-gambling": "mild"}:
        wrong.append(f"rating {attributes}, not money-gambling mild alone")
developer = root.find("developer")
if developer is None or developer.get("id") != "org.varnhold" or not (developer.findtext("name") or "").strip():
    wrong.append("no <developer id=\"org.varnhold\"> with a name")
if root.find("developer_name") is not None:
    wrong.append("the deprecated developer_name is still there")
if root.findtext("project_license") != "MIT":
    wrong.append(f"project_license {root.findtext('project_license')}, not MIT")
summary = root.findtext("summary") or ""
if not summary or len(summary) > 35:
    wrong.append(f"summary '{summary}' of {len(summary)} characters, not 1 to 35")
controls = {c.text for c in root.findall("supports/control")}
if not {"keyboard", "gamepad"} <= controls:
    wrong.append(f"supported controls {sorted(controls)} lack the keyboard or the gamepad")
# The desktop game has no touch controls of its own (the web page has): a store must not
# offer it to touch-only devices.
if "touch" in controls:
    wrong.append("the desktop game claims touch controls")
keywords = {k.text for k in root.findall("keywords/keyword")}
for needed in ("chance", "gamble", "luck"):
    if needed not in keywords:
        wrong.append(f"no keyword '{needed}' among {sorted(keywords)}")
description = " ".join(root.find("description").itertext())
for words in ("game of chance", "play credits", "No real money", "keyboard", "game controller",
              "touch", " M ", "F11", "Alt+Enter", "Esc", "F1"):
    if words not in " ".join(description.split()):
        wrong.append(f"the description does not say '{words}'")
if root.findtext("launchable") != entry or root.find("launchable").get("type") != "desktop-id":
    wrong.append(f"launchable '{root.findtext('launchable')}', not the installed {entry}")
if root.findtext("id") + ".desktop" != entry or root.findtext("icon") != icon:
    wrong.append(f"id {root.findtext('id')} and icon {root.findtext('icon')} do not name the entry {entry} and icon {icon}")
for line in wrong:
    print("metainfo:", line, file=sys.stderr)
sys.exit(1 if wrong else 0)
PY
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
