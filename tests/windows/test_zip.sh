#!/usr/bin/env bash
# What a Windows player unpacks: quendrel-windows-x64.zip holds quendrel.exe, the pictures,
# the sounds and README.txt, nothing else. The program is a 64-bit GUI program that needs no
# DLL but Windows' own, carries the game's icon as resource 101 at 16, 32, 48 and 64 pixels
# (the generator's own drawing) and its version information.
# Usage: test_zip.sh WINDOWS_BUILD HOST_BUILD
set -euo pipefail
windows=$(cd "${1:?usage: test_zip.sh WINDOWS_BUILD HOST_BUILD}" && pwd)
host=$(cd "${2:?usage: test_zip.sh WINDOWS_BUILD HOST_BUILD}" && pwd)
zip=$windows/quendrel-windows-x64.zip
fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "windows: $*"; }
[ -f "$zip" ] || { echo "SKIP: no $zip (make windows builds it; it needs mingw-w64)"; exit 77; }

t=$(mktemp -d "${TMPDIR:-/tmp}/quendrel-zip.XXXXXX")
trap 'rm -rf "$t"' EXIT

# ---- The files ------------------------------------------------------------------------------
expected=(README.txt quendrel.exe)
for picture in title glare play ring skull cups font end; do expected+=("gfx/$picture.png"); done
for sound in title.ogg song1.ogg end.ogg hit.wav drop.wav won.wav out.wav; do expected+=("sfx/$sound"); done
listed=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[ "$listed" = "$wanted" ] || fail "the zip holds: $(echo $listed), not: $(echo $wanted)"
(cd "$t" && unzip -q "$zip")
for file in "${expected[@]}"; do
  case "$file" in
    gfx/* | sfx/*) cmp -s "$t/$file" "$host/bin/$file" || fail "$file is not the generator's" ;;
  esac
done
note "the zip holds the game, its ${#expected[@]} files and nothing else"

# ---- The program ----------------------------------------------------------------------------
exe=$t/quendrel.exe
headers=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -q '^Magic.*20b' <<<"$headers" || fail "quendrel.exe is not a 64-bit program (PE32+)"
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || fail "quendrel.exe is not a GUI program: a console would open beside it"
system_dlls="ADVAPI32 CFGMGR32 GDI32 IMM32 KERNEL32 MSVCRT OLE32 OLEAUT32 SETUPAPI SHELL32 USER32 VERSION WINMM"
while read -r dll; do
  name=${dll%.[dD][lL][lL]}
  case " $system_dlls " in *" ${name^^} "*) ;; *) fail "quendrel.exe needs $dll, which Windows does not bring" ;; esac
done < <(sed -n 's/^\s*DLL Name: //p' <<<"$headers")
note "a 64-bit GUI program needing only Windows' own DLLs"

# The icon: group 101, its images the sizes and pixels that the generator drew.
wrestool -l "$exe" | grep -q -- '--type=14 --name=101 ' || fail "no icon resource 101"
wrestool -x -t14 -n101 "$exe" >"$t/icon.ico"
sizes=$(icotool -l "$t/icon.ico" | sed -n 's/.*--width=\([0-9]*\) --height=\([0-9]*\) --bit-depth=32.*/\1x\2/p' | sort -n | xargs)
[ "$sizes" = "16x16 32x32 48x48 64x64" ] || fail "icon 101 has the 32-bit images '$sizes', not 16x16 32x32 48x48 64x64"
convert "$t/icon.ico" "$t/built-%d.png"
convert "$host/generated/quendrel.ico" "$t/drawn-%d.png"
for i in 0 1 2 3; do
  differing=$(compare -metric AE "$t/built-$i.png" "$t/drawn-$i.png" null: 2>&1) || true
  [ "${differing%% *}" = 0 ] || fail "icon image $i differs from the generator's in $differing pixels"
done
# The largest is the generator's 64-pixel drawing itself.
differing=$(compare -metric AE "$t/built-3.png" "$host/generated/icon.png" null: 2>&1) || true
[ "${differing%% *}" = 0 ] || fail "the 64-pixel icon is not the generator's icon.png ($differing pixels differ)"
note "icon 101: $sizes, the generator's drawing"

# The version information: product name and the project's version.
version=$(sed -n 's/^project(quendrel VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
strings -el <(wrestool -x --raw -t16 "$exe") >"$t/version.txt"
value_of() { awk -v key="$1" 'found { print; exit } $0 == key { found = 1 }' "$t/version.txt"; }
[ "$(value_of ProductName)" = "Varnhold: Quendrel" ] || fail "product name '$(value_of ProductName)', not 'Varnhold: Quendrel'"
[ "$(value_of ProductVersion)" = "$version" ] || fail "product version '$(value_of ProductVersion)', not $version"
note "version information: Varnhold: Quendrel $version"
