#!/usr/bin/env bash
# The Windows error box, under Wine, read back from Windows itself (box_probe.exe): titled
# "Varnhold: Quendrel", the file and the folder named with backslashes, the reason in the
# system's own words for that error, and a last line that says what to do. Starts that
# players make: from a folder without gfx\, from Windows' temporary folder (where Explorer
# puts a program started from inside the zip, alone), from the extracted folder with one
# picture damaged, and from a folder without gfx\ whose name is longer than 260 characters.
# Each box closes with Return, and the game ends with status 1.
# Usage: test_error_box.sh WINDOWS_BUILD (with WINEPREFIX set; prepare.sh readies both)
source "$(dirname "$0")/../e2e/lib.sh"

windows=$(cd "${1:?usage: test_error_box.sh WINDOWS_BUILD}" && pwd)
unzipped=$windows/unzipped/Quendrel
probe=$windows/bin/box_probe.exe
export QUENDREL_E2E_WINE=1
e2e_check_game "$unzipped"
[ -f "$probe" ] || e2e_fail "no $probe (make windows builds it)"
title="Varnhold: Quendrel"
extract="Extract the whole zip and start quendrel.exe from its folder."
t=$e2e_tmp
e2e_start_desktop 1024x768

# The system's words for "file not found" (2) and "path not found" (3), as this Windows says them.
file_not_found=$(wine "$probe" --reason 2 2>/dev/null | tr -d '\r')
path_not_found=$(wine "$probe" --reason 3 2>/dev/null | tr -d '\r')
[ -n "$file_not_found" ] && [ -n "$path_not_found" ] || e2e_fail "Windows gives no words for errors 2 and 3"

box_text=
read_box() { box_text=$(wine "$probe" "$title" 2>/dev/null | tr -d '\r') && [ -n "$box_text" ]; }
# check_box NAME FOLDER LINE REASON LAST: starts FOLDER's quendrel.exe, waits for its box and
# reads it: a text whose first line is LINE, whose reason is REASON (a fixed string) and
# whose last line is LAST; Return closes it and the game ends with status 1.
check_box() {
  local name=$1 folder=$2 first=$3 reason=$4 last=$5
  e2e_start_game "$folder" SDL_AUDIODRIVER=dummy
  e2e_wait_for 60 read_box || e2e_fail "$name: no box titled '$title' ($(cat "$t/game.err"))"
  printf '%s\n' "$box_text" >"$t/box-$name.txt"
  grep -qxF "title $title" <<<"$box_text" || e2e_fail "$name: the box is not titled '$title': $box_text"
  # The box's message, as its texts are: the error first, the advice last.
  local message
  message=$(sed -e '1d' "$t/box-$name.txt" | awk '$0 == "--" { exit } { print }')
  [ "$(head -n 1 <<<"$message")" = "$first" ] || e2e_fail "$name: the box begins '$(head -n 1 <<<"$message")', not '$first'"
  grep -qF -- "$reason" <<<"$message" || e2e_fail "$name: the box does not give the reason '$reason': $message"
  grep -q / <<<"$message" && e2e_fail "$name: a forward slash in the box: $message"
  [ "$(tail -n 1 <<<"$message")" = "$last" ] || e2e_fail "$name: the box's last line is '$(tail -n 1 <<<"$message")', not '$last'"
  e2e_screenshot "$t/box-$name.png"
  keep_step "$t/box-$name.png" "windows-error-box-$name"
  local box
  box=$(xdotool search --name "^$title\$" | head -n 1)
  xdotool windowactivate --sync "$box" 2>/dev/null && xdotool key --clearmodifiers Return || true
  e2e_wait_exit "$e2e_game_pid" 10
  [ "$e2e_status" -eq 1 ] || e2e_fail "$name: exit status $e2e_status after the box, not 1"
  wineserver -k 2>/dev/null || true
  wineserver -w
  e2e_note "$name: $(tr '\n' '|' <<<"$message")"
}

# Where Wine keeps the folders of its drive C: and Windows' name for a folder.
windows_path() { winepath -w "$1" 2>/dev/null | tr -d '\r'; }

# ---- A folder without its pictures ---------------------------------------------------------
nogfx=$t/nogfx
mkdir -p "$nogfx"
cp -r "$unzipped/quendrel.exe" "$unzipped/sfx" "$nogfx/"
looked_in="$(windows_path "$nogfx")\\gfx"
check_box nogfx "$nogfx" "gfx\\title.png: $path_not_found (looked in $looked_in)" "$path_not_found" "$extract"

# ---- A folder longer than the 260 characters of Windows' old limit --------------------------
# Started by its full path, as Explorer starts it: the message names the whole folder, all 565
# characters of it.
# Wine's winepath stops at 260 characters: the long name is the short one's, continued.
long=$t/long
long_windows=$(windows_path "$long")
long_length=565
name=$(printf 'a-folder-for-the-game-%.0s' {1..8})
while remaining=$((long_length - ${#long_windows})); [ "$remaining" -gt 1 ]; do
  part=${name:0:$((remaining > 150 ? 100 : remaining - 1))}
  long=$long/$part
  long_windows=$long_windows\\$part
done
[ ${#long_windows} -eq "$long_length" ] || e2e_fail "the long folder is ${#long_windows} characters long, not $long_length: $long_windows"
mkdir -p "$long"
cp -r "$unzipped/quendrel.exe" "$unzipped/sfx" "$long/"
check_box long-folder "$long" "gfx\\title.png: $path_not_found (looked in $long_windows\\gfx)" "$path_not_found" "$extract"

# ---- Started from inside the zip: the program alone, in a folder under %TEMP% ---------------
temp=$(wine cmd /c echo %TEMP% 2>/dev/null | tr -d '\r')
[ -n "$temp" ] && [ "$temp" != %TEMP% ] || e2e_fail "Wine names no temporary folder"
inside_zip="$(winepath -u "$temp" 2>/dev/null)/Temp1_quendrel-windows-x64.zip/Quendrel"
rm -rf "$(dirname "$inside_zip")"
mkdir -p "$inside_zip"
trap 'status=$?; rm -rf "$(dirname "$inside_zip")"; (exit $status); e2e_cleanup' EXIT
cp "$unzipped/quendrel.exe" "$inside_zip/"
check_box inside-zip "$inside_zip" "gfx\\title.png: $path_not_found (looked in $(windows_path "$inside_zip")\\gfx)" \
  "$path_not_found" "$extract"
# With gfx\ there too, the temporary folder alone is what the advice is for.
cp -r "$unzipped/gfx" "$inside_zip/"
check_box inside-zip-with-pictures "$inside_zip" "sfx\\title.ogg: $path_not_found (looked in $(windows_path "$inside_zip")\\sfx)" \
  "$path_not_found" "$extract"

# ---- The extracted folder, one picture gone and one damaged -----------------------------------
restore="Extract the zip again to put back the game's own files, then start quendrel.exe."
missing=$t/missing
cp -r "$unzipped" "$missing"
rm "$missing/gfx/play.png"
check_box missing "$missing" "gfx\\play.png: $file_not_found (looked in $(windows_path "$missing")\\gfx)" \
  "$file_not_found" "$restore"
damaged=$t/damaged
cp -r "$unzipped" "$damaged"
head -c 100 "$unzipped/gfx/title.png" >"$damaged/gfx/title.png"
check_box damaged "$damaged" "gfx\\title.png: truncated" "truncated" "$restore"
e2e_note "every box titled '$title', in Windows' words and paths, ending with what to do"
