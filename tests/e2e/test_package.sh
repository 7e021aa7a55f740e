#!/usr/bin/env bash
# The Debian package: built by CPack with dependencies taken from the libraries the game
# links, it unpacks into a working game under usr/.
# Usage: test_package.sh BIN (the build tree's game folder)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_package.sh BIN}" && pwd)
build=$(dirname "$bin")
(cd "$build" && cpack -G DEB -B "$e2e_tmp/package") >"$e2e_tmp/cpack.log" 2>&1 \
  || e2e_fail "cpack failed: $(cat "$e2e_tmp/cpack.log")"
deb=$(ls "$e2e_tmp"/package/quendrel_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || e2e_fail "no package was made: $(cat "$e2e_tmp/cpack.log")"

contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for path in ./usr/lib/quendrel/quendrel ./usr/lib/quendrel/gfx/skull.png \
  ./usr/lib/quendrel/sfx/out.wav ./usr/bin/quendrel ./usr/share/applications/quendrel.desktop \
  ./usr/share/icons/hicolor/64x64/apps/quendrel.png ./usr/share/metainfo/org.varnhold.quendrel.metainfo.xml; do
  grep -qx "$path" <<<"$contents" || e2e_fail "the package lacks $path"
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2 libpng16 libvorbisfile libc6; do
  grep -q "$library" <<<"$depends" || e2e_fail "Depends lacks $library: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = quendrel ] || e2e_fail "package name"
e2e_note "package $(basename "$deb"): Depends: $depends"

root="$e2e_tmp/root"
dpkg -x "$deb" "$root"
e2e_run_offscreen "$root/usr/bin" "the unpacked game"
e2e_note "the unpacked game ran and closed with status 0"
