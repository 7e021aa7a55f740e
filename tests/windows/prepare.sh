#!/usr/bin/env bash
# Readies the Windows tests: the zip unpacked into WINDOWS_BUILD/unzipped, as a player
# unpacks it (the game in its folder unzipped/Quendrel), and the Wine prefix WINEPREFIX (in the build tree), made once: its first start
# takes a while, later ones reuse it.
# Usage: prepare.sh WINDOWS_BUILD
set -euo pipefail
windows=$(cd "${1:?usage: prepare.sh WINDOWS_BUILD}" && pwd)
zip=$windows/quendrel-windows-x64.zip
rm -rf "$windows/unzipped"
mkdir -p "$windows/unzipped"
[ -f "$zip" ] || { echo "SKIP: no $zip (make windows builds it; it needs mingw-w64)"; exit 77; }
command -v wine >/dev/null || { echo "SKIP: Wine is not installed (scripts/deps.sh installs it)"; exit 77; }
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix of the tests}"

(cd "$windows/unzipped" && unzip -q "$zip")
[ -f "$windows/unzipped/Quendrel/quendrel.exe" ] || { echo "FAIL: the zip holds no Quendrel/quendrel.exe" >&2; exit 1; }

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "windows: making the Wine prefix $WINEPREFIX"
  # No window system: nothing asks about the parts of Windows that Wine fetches separately.
  DISPLAY= wineboot --init >/dev/null 2>&1 || true
  wineserver --wait
  [ -f "$WINEPREFIX/system.reg" ] || { echo "FAIL: wineboot made no prefix at $WINEPREFIX" >&2; exit 1; }
fi
echo "windows: the zip unpacked into $windows/unzipped/Quendrel; Wine prefix $WINEPREFIX"
