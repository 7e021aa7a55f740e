#!/usr/bin/env bash
# The Debian package: built by CPack with dependencies taken from the libraries the game
# links, laid out where Debian keeps games with the icon at every size, clean by lintian's pedantic checks (no error,
# no warning), with its manual page, changelog and machine-readable copyright, its program
# stripped and hardened; it unpacks into a working game under usr/.
# Usage: test_package.sh BIN (the build tree's game folder)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_package.sh BIN}" && pwd)
build=$(dirname "$bin")
(cd "$build" && cpack -G DEB -B "$e2e_tmp/package") >"$e2e_tmp/cpack.log" 2>&1 \
  || e2e_fail "cpack failed: $(cat "$e2e_tmp/cpack.log")"
deb=$(ls "$e2e_tmp"/package/quendrel_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || e2e_fail "no package was made: $(cat "$e2e_tmp/cpack.log")"

contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for path in ./usr/games/quendrel ./usr/lib/games/quendrel/quendrel ./usr/lib/games/quendrel/gfx \
  ./usr/lib/games/quendrel/sfx ./usr/share/games/quendrel/gfx/skull.png \
  ./usr/share/games/quendrel/sfx/out.wav ./usr/share/applications/org.varnhold.quendrel.desktop \
  ./usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/org.varnhold.quendrel.png \
  ./usr/share/metainfo/org.varnhold.quendrel.metainfo.xml \
  ./usr/share/man/man6/quendrel.6.gz ./usr/share/doc/quendrel/changelog.gz ./usr/share/doc/quendrel/copyright; do
  grep -qx "$path" <<<"$contents" || e2e_fail "the package lacks $path"
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2 libpng16 libvorbisfile libc6; do
  grep -q "$library" <<<"$depends" || e2e_fail "Depends lacks $library: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = quendrel ] || e2e_fail "package name"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || e2e_fail "section $(dpkg-deb -f "$deb" Section)"
grep -q 'libdecor-0-plugin-1' <<<"$(dpkg-deb -f "$deb" Recommends)" ||
  e2e_fail "the package does not recommend a libdecor plugin: Recommends: $(dpkg-deb -f "$deb" Recommends)"
e2e_note "package $(basename "$deb"): Depends: $depends; Recommends: $(dpkg-deb -f "$deb" Recommends)"

# ---- Lintian, pedantic: no error and no warning --------------------------------------------
lintian_status=0
lintian --pedantic -I -E --color never "$deb" >"$e2e_tmp/lintian.log" 2>&1 || lintian_status=$?
# Status 1 is tags at the error level, reported below; 2 is lintian itself failing.
[ "$lintian_status" -le 1 ] || e2e_fail "lintian failed to check the package: $(cat "$e2e_tmp/lintian.log")"
grep -v 'running with root privileges' "$e2e_tmp/lintian.log" | sed 's/^/lintian: /' || true
if grep -q '^[EW]: ' "$e2e_tmp/lintian.log"; then
  e2e_fail "lintian finds errors or warnings: $(grep '^[EW]: ' "$e2e_tmp/lintian.log" | tr '\n' ' ')"
fi
e2e_note "lintian --pedantic: no error, no warning"

root="$e2e_tmp/root"
dpkg -x "$deb" "$root"

# ---- What lintian reads only in part -----------------------------------------------------------
program=$root/usr/lib/games/quendrel/quendrel
readelf -S -d -l -h "$program" >"$e2e_tmp/readelf.txt"
nm -D "$program" >"$e2e_tmp/symbols.txt"
grep -q '\.symtab' "$e2e_tmp/readelf.txt" && e2e_fail "the program is not stripped"
grep -q 'FLAGS.*BIND_NOW' "$e2e_tmp/readelf.txt" || e2e_fail "the program is not bound at start (-z now)"
grep -q GNU_RELRO "$e2e_tmp/readelf.txt" || e2e_fail "the program has no read-only relocations (-z relro)"
grep -q 'DYN (Position-Independent' "$e2e_tmp/readelf.txt" || e2e_fail "the program is not position-independent"
grep -q '__stack_chk_fail' "$e2e_tmp/symbols.txt" || e2e_fail "the program has no stack protector"
grep -q '__[a-z]*_chk@' "$e2e_tmp/symbols.txt" || e2e_fail "the program calls no fortified functions"
e2e_note "the program: stripped, PIE, relro, bound at start, stack protector, fortified calls"

MANWIDTH=80 man -l "$root/usr/share/man/man6/quendrel.6.gz" 2>"$e2e_tmp/man.err" | col -b >"$e2e_tmp/man.txt"
man_text=$(cat "$e2e_tmp/man.txt")
[ ! -s "$e2e_tmp/man.err" ] || e2e_fail "the manual page does not render cleanly: $(cat "$e2e_tmp/man.err")"
for section in NAME SYNOPSIS DESCRIPTION CONTROLS FILES "EXIT STATUS"; do
  grep -qx "$section" <<<"$man_text" || e2e_fail "the manual page has no $section section"
done
grep -q '/usr/share/games/quendrel/gfx/' <<<"$man_text" || e2e_fail "the manual page does not name the pictures' folder"
version=$(dpkg-deb -f "$deb" Version)
zcat "$root/usr/share/doc/quendrel/changelog.gz" >"$e2e_tmp/changelog"
head -n 1 "$e2e_tmp/changelog" | grep -q "^quendrel ($version) " ||
  e2e_fail "the changelog does not open with version $version"
copyright=$root/usr/share/doc/quendrel/copyright
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  e2e_fail "the copyright file is not machine-readable"
grep -q 'gfx/' "$copyright" && grep -q 'sfx/' "$copyright" || e2e_fail "the copyright file does not cover the generated pictures and sounds"
# Free to share: every file under the MIT (Expat) licence, held by whom LICENSE names.
licences=$(sed -n 's/^License: //p' "$copyright" | sort -u)
[ "$licences" = Expat ] || e2e_fail "the copyright file's licences are $(echo $licences), not Expat alone"
holder=$(sed -n 's/^Copyright: //p' "$(dirname "$0")/../../LICENSE")
[ -n "$holder" ] && [ "$(sed -n 's/^Copyright: //p' "$copyright" | sort -u)" = "$holder" ] ||
  e2e_fail "the copyright file's holders are not LICENSE's '$holder'"
grep -q 'Permission is hereby granted, free of charge' "$copyright" || e2e_fail "the copyright file lacks the licence's text"
e2e_note "manual page quendrel(6), changelog $version, machine-readable copyright under Expat"

# The game folder's links reach the data inside the unpacked tree too.
[ -f "$root/usr/lib/games/quendrel/gfx/title.png" ] || e2e_fail "the program's gfx/ link does not reach the pictures"
e2e_run_offscreen "$root/usr/games" "the unpacked game"
e2e_note "the unpacked game ran and closed with status 0"
