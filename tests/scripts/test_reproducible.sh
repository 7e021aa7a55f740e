#!/usr/bin/env bash
# The same commit gives the same Debian package wherever and whenever it is built: two clones
# in two folders of different names and depths, each packaged by make package a few seconds
# apart, give the same .deb byte for byte.
# Usage: test_reproducible.sh SOURCE_DIR (a git clone)
set -euo pipefail
source_dir=$(cd "${1:?usage: test_reproducible.sh SOURCE_DIR}" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1 || { echo "SKIP: $source_dir is not a git clone"; exit 77; }
t=$(mktemp -d "${TMPDIR:-/tmp}/quendrel-reproducible.XXXXXX")
trap 'rm -rf "$t"' EXIT
jobs=${QUENDREL_REPRODUCIBLE_JOBS:-$(nproc)}

package() {  # FOLDER: the clone's .deb in $deb
  git clone -q --no-hardlinks "$source_dir" "$1" || fail "git clone into $1 failed"
  # The Makefile's own time, not one the caller set.
  env -u SOURCE_DATE_EPOCH make -C "$1" package JOBS="$jobs" >"$1.log" 2>&1 ||
    fail "make package in $1 failed: $(tail -n 30 "$1.log")"
  deb=$(ls "$1"/build/quendrel_*.deb)
}
package "$t/one"
first=$deb
sleep 2
package "$t/a-second-folder/of/the/game"
if ! cmp -s "$first" "$deb"; then
  for d in "$first" "$deb"; do mkdir -p "$d.x" && dpkg-deb -R "$d" "$d.x"; done
  files=$(diff -rq "$first.x" "$deb.x" | head -n 10) || true
  fail "the two clones' packages differ: ${files:-in the times or the order of the archive entries, not in their files}"
fi
echo "reproducible: $(basename "$deb") from $t/one and $t/a-second-folder/of/the/game is the same, byte for byte"
