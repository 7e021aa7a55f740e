#!/usr/bin/env bash
# What a Windows player unpacks: quendrel-windows-x64.zip holds one folder, Quendrel/, with
# quendrel.exe, the pictures, the sounds, README.txt, LICENSE.txt and THIRD-PARTY-NOTICES.txt,
# nothing else. The texts have Windows' CRLF line endings; the README says which version this
# is, what it needs, its keys, why SmartScreen warns and how to remove the game; the notices
# hold each linked library's copyright file as its Debian source package gives it, readable
# without Debian (tests/scripts/check_notices.sh), and name the mingw-w64 runtime's licence
# rightly. The program is a 64-bit GUI program that needs no DLL but Windows' own, carries the
# game's icon as resource 101 at 16, 24, 32, 48, 64 and 256 pixels (the generator's own
# drawings, the largest kept as PNG), its manifest (per-monitor DPI awareness, the versions
# of Windows it supports, common controls 6, long paths, UTF-8) and its version information
# (the maker, the licence's copyright line, the name and the project's version).
# Usage: test_zip.sh WINDOWS_BUILD HOST_BUILD
set -euo pipefail
windows=$(cd "${1:?usage: test_zip.sh WINDOWS_BUILD HOST_BUILD}" && pwd)
host=$(cd "${2:?usage: test_zip.sh WINDOWS_BUILD HOST_BUILD}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
zip=$windows/quendrel-windows-x64.zip
fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "windows: $*"; }
[ -f "$zip" ] || { echo "SKIP: no $zip (make windows builds it; it needs mingw-w64)"; exit 77; }
version=$(sed -n 's/^project(quendrel VERSION \([0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")

t=$(mktemp -d "${TMPDIR:-/tmp}/quendrel-zip.XXXXXX")
trap 'rm -rf "$t"' EXIT

# ---- The files ------------------------------------------------------------------------------
# Everything inside one folder, so that "Extract here" makes that folder and nothing more.
outside=$(unzip -Z1 "$zip" | grep -v '^Quendrel/' || true)
[ -z "$outside" ] || fail "the zip holds files outside its Quendrel/ folder: $(echo $outside)"
expected=(README.txt THIRD-PARTY-NOTICES.txt LICENSE.txt quendrel.exe)
for picture in title glare play ring skull cups font end; do expected+=("gfx/$picture.png"); done
for sound in title.ogg song1.ogg end.ogg hit.wav drop.wav won.wav out.wav; do expected+=("sfx/$sound"); done
listed=$(unzip -Z1 "$zip" | grep -v '/$' | sed 's|^Quendrel/||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[ "$listed" = "$wanted" ] || fail "the zip's Quendrel/ holds: $(echo $listed), not: $(echo $wanted)"
(cd "$t" && unzip -q "$zip")
game=$t/Quendrel
for file in "${expected[@]}"; do
  case "$file" in
    gfx/* | sfx/*) cmp -s "$game/$file" "$host/bin/$file" || fail "$file is not the generator's" ;;
  esac
done
note "the zip holds the folder Quendrel/ with the game's ${#expected[@]} files and nothing else"

# ---- The texts ------------------------------------------------------------------------------
# Every line ends in CR LF, the last one too, and no CR stands anywhere else.
for text in README.txt THIRD-PARTY-NOTICES.txt LICENSE.txt; do
  lines=$(wc -l <"$game/$text")
  crlf=$(grep -c $'\r$' "$game/$text" || true)
  [ "$lines" -gt 0 ] && [ "$crlf" -eq "$lines" ] || fail "$text: $crlf of its $lines lines end in CR LF"
  [ "$(tail -c 2 "$game/$text" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "$text does not end its last line with CR LF"
  [ "$(tr -cd '\r' <"$game/$text" | wc -c)" -eq "$lines" ] || fail "$text has a CR that ends no line"
done
[ "$(tr -d '\r' <"$game/LICENSE.txt")" = "$(cat "$here/../../LICENSE")" ] || fail "LICENSE.txt is not the game's LICENSE"
readme=$(tr -d '\r' <"$game/README.txt")
for words in "Version $version" "Windows 7, 8, 8.1, 10 or 11, 64-bit" "Windows protected your PC" \
  "SmartScreen" "Run anyway" "delete the Quendrel folder" "Extract All" "THIRD-PARTY-NOTICES.txt" \
  "M turns the sound off and on" "Known problems" "Under Wine on Linux, the maximise box of the game's window does nothing"; do
  grep -qF "$words" <<<"$readme" || fail "README.txt does not say '$words'"
done
note "README.txt and THIRD-PARTY-NOTICES.txt in CRLF; the README gives version $version, the requirements, the keys, SmartScreen, the known problems and removal"

# The notices: each library of the cross build, named with its licence in the list at the
# top, then its source package's copyright file whole.
prefix=$(sed -n 's/^QUENDREL_CROSS_PREFIX:[A-Z]*=//p' "$windows/CMakeCache.txt")
bash "$here/../scripts/check_notices.sh" "$game/THIRD-PARTY-NOTICES.txt" "$prefix" "mingw-w64 runtime" "GCC runtime" ||
  fail "THIRD-PARTY-NOTICES.txt does not hold the notices of what quendrel.exe links"
# The runtime is the mingw-w64 project's, under the Zope Public License 2.1 (the copyright
# file's first stanza), and its text is there under that name.
grep -qE '^  mingw-w64 runtime .*: ZPL-2\.1 \(C runtime\)' <(tr -d '\r' <"$game/THIRD-PARTY-NOTICES.txt") ||
  fail "THIRD-PARTY-NOTICES.txt does not give the mingw-w64 C runtime's licence as ZPL-2.1"
grep -q '^License: ZPL-2\.1' <(tr -d '\r' <"$game/THIRD-PARTY-NOTICES.txt") || fail "THIRD-PARTY-NOTICES.txt holds no ZPL-2.1 text"
note "THIRD-PARTY-NOTICES.txt: SDL2, libpng (its licence version 2), zlib, libogg, libvorbis and the compiler's runtime (ZPL-2.1, expat, GPL-3+ with its exception), each with its licence and copyright file, and the licence texts in full"

# ---- The program ----------------------------------------------------------------------------
exe=$game/quendrel.exe
headers=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -q '^Magic.*20b' <<<"$headers" || fail "quendrel.exe is not a 64-bit program (PE32+)"
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || fail "quendrel.exe is not a GUI program: a console would open beside it"
system_dlls="ADVAPI32 CFGMGR32 GDI32 IMM32 KERNEL32 MSVCRT OLE32 OLEAUT32 SETUPAPI SHELL32 USER32 VERSION WINMM"
while read -r dll; do
  name=${dll%.[dD][lL][lL]}
  case " $system_dlls " in *" ${name^^} "*) ;; *) fail "quendrel.exe needs $dll, which Windows does not bring" ;; esac
done < <(sed -n 's/^\s*DLL Name: //p' <<<"$headers")
note "a 64-bit GUI program needing only Windows' own DLLs"

# The icon: group 101, at the sizes Windows shows at 100 % and 150 % and in its large views,
# its images the sizes and pixels that the generator drew, the largest kept as PNG.
wrestool -l "$exe" | grep -q -- '--type=14 --name=101 ' || fail "no icon resource 101"
wrestool -x -t14 -n101 "$exe" >"$t/icon.ico"
images=$(python3 - "$t/icon.ico" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
_, _, count = struct.unpack_from("<HHH", data)
for i in range(count):
    width, height, _, _, _, bits, _, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
    kind = "png" if data[offset:offset + 8] == b"\x89PNG\r\n\x1a\n" else "bitmap"
    print("%dx%d:%d:%s" % (width or 256, height or 256, bits, kind))
PY
)
images=$(echo $images)
wanted_images="16x16:32:bitmap 24x24:32:bitmap 32x32:32:bitmap 48x48:32:bitmap 64x64:32:bitmap 256x256:32:png"
[ "$images" = "$wanted_images" ] || fail "icon 101 holds the images '$images', not '$wanted_images'"
# Each image is the generator's drawing at its size, pixel for pixel, transparency included.
index=0
for size in 16 24 32 48 64 256; do
  icotool -x --index=$((++index)) -o "$t/built-$size.png" "$t/icon.ico"
  differing=$(compare -metric AE "$t/built-$size.png" "$host/generated/icon-$size.png" null: 2>&1) || true
  [ "${differing%% *}" = 0 ] || fail "the $size-pixel icon differs from the generator's icon-$size.png in $differing pixels"
done
note "icon 101: $images, the generator's drawings"

# ---- The manifest, read back from the program --------------------------------------------------
wrestool -l "$exe" | grep -q -- '--type=24 --name=1 ' || fail "no manifest (resource 1 of type 24)"
wrestool -x --raw -t24 -n1 "$exe" >"$t/manifest.xml"
python3 "$here/check_manifest.py" "$t/manifest.xml" || fail "the manifest does not tell Windows what the game needs"
note "manifest: per-monitor DPI awareness (v2), Windows 7 to 11, common controls 6, long paths, UTF-8, as invoker"

# The version information: who makes the game, the licence's copyright line, the product's
# name and the project's one version, in the strings and in the fixed numbers.
copyright="Copyright: 2026 The Varnhold: Quendrel developers"
licence=$here/../../LICENSE
[ ! -f "$licence" ] || copyright=$(grep -m 1 '^Copyright' "$licence")
wrestool -x --raw -t16 "$exe" >"$t/version.bin"
python3 "$here/check_version.py" "$t/version.bin" "$version" "CompanyName=The Varnhold: Quendrel developers" \
  "LegalCopyright=$copyright" "ProductName=Varnhold: Quendrel" "FileDescription=Varnhold: Quendrel" >"$t/version.txt" ||
  fail "the version information does not say who makes the game, its copyright and its version $version"
note "version information: $(tr '\n' ';' <"$t/version.txt")"
