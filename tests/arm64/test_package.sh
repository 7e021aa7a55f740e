#!/usr/bin/env bash
# The arm64 Debian package: made for arm64 with its dependencies read from the arm64
# libraries it links, the same files at the same places as this machine's package, its
# program an arm64 one, stripped, and clean by lintian's pedantic checks.
# Usage: test_package.sh ARM64_BUILD HOST_BUILD
set -euo pipefail
arm64=$(cd "${1:?usage: test_package.sh ARM64_BUILD HOST_BUILD}" 2>/dev/null && pwd) ||
  { echo "SKIP: no arm64 build at $1 (make arm64; it needs crossbuild-essential-arm64)"; exit 77; }
host=$(cd "${2:?usage: test_package.sh ARM64_BUILD HOST_BUILD}" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
version=$(sed -n 's/^project(quendrel VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
deb=$arm64/quendrel_${version}_arm64.deb
[ -f "$deb" ] || { echo "SKIP: no $deb (make arm64 builds it)"; exit 77; }
t=$(mktemp -d "${TMPDIR:-/tmp}/quendrel-arm64-deb.XXXXXX")
trap 'rm -rf "$t"' EXIT

[ "$(dpkg-deb -f "$deb" Architecture)" = arm64 ] || fail "the package is for $(dpkg-deb -f "$deb" Architecture)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2-2.0-0 libpng16-16 libvorbisfile3 libogg0 libc6 libstdc++6; do
  grep -q "$library (>= " <<<"$depends" || fail "Depends lacks $library with its version: $depends"
done

# The same files at the same places as this machine's package.
(cd "$host" && cpack -G DEB -B "$t/host") >"$t/cpack.log" 2>&1 || fail "cpack failed: $(cat "$t/cpack.log")"
dpkg-deb -c "$deb" | awk '{ print $6 }' | sort >"$t/arm64.files"
dpkg-deb -c "$t"/host/quendrel_*.deb | awk '{ print $6 }' | sort >"$t/host.files"
diff "$t/host.files" "$t/arm64.files" >"$t/files.diff" || fail "the packages' files differ: $(cat "$t/files.diff")"

dpkg -x "$deb" "$t/root"
program=$t/root/usr/lib/games/quendrel/quendrel
file "$program" | grep -q 'ARM aarch64' || fail "the program is not an arm64 one: $(file "$program")"
file "$program" | grep -q ', stripped' || fail "the program is not stripped: $(file "$program")"
cmp -s "$t/root/usr/share/games/quendrel/gfx/title.png" "$host/bin/gfx/title.png" || fail "the pictures are not the generator's"

status=0
lintian --pedantic -I -E --color never "$deb" >"$t/lintian.log" 2>&1 || status=$?
[ "$status" -le 1 ] || fail "lintian failed to check the package: $(cat "$t/lintian.log")"
if grep -q '^[EW]: ' "$t/lintian.log"; then
  fail "lintian finds errors or warnings: $(grep '^[EW]: ' "$t/lintian.log" | tr '\n' ' ')"
fi
echo "arm64: $(basename "$deb"): Depends: $depends; the same $(wc -l <"$t/arm64.files") files as this machine's; lintian --pedantic: no error, no warning"
