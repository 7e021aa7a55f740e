#!/usr/bin/env bash
# check_notices.sh NOTICES PREFIX RUNTIME...: whether the THIRD-PARTY-NOTICES.txt NOTICES
# (line endings either way) names each library that scripts/cross-deps.sh built into PREFIX
# with its licence in the list at its top, holds each one's source package copyright file
# whole, and lists each RUNTIME that the compiler links in. Says what is wrong and ends with
# status 1 when anything is.
set -euo pipefail
notices=${1:?usage: check_notices.sh NOTICES PREFIX RUNTIME...}
prefix=${2:?usage: check_notices.sh NOTICES PREFIX RUNTIME...}
shift 2
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$notices" ] || fail "no $notices"
[ -f "$prefix/versions" ] || fail "$prefix holds no cross libraries"
text=$(mktemp "${TMPDIR:-/tmp}/quendrel-notices.XXXXXX")
trap 'rm -f "$text"' EXIT
tr -d '\r' <"$notices" >"$text"

while read -r name source licence; do
  grep -q "^$source " "$prefix/versions" || fail "the cross build has no $source"
  grep -qE "^  $name [0-9][0-9.]*: $licence" "$text" || fail "the notices do not list $name with its licence $licence"
  copyright=$prefix/share/doc/$source/copyright
  [ -s "$copyright" ] || fail "the cross build kept no copyright file of $source"
  python3 -c 'import sys; sys.exit(open(sys.argv[1], encoding="utf-8").read() not in open(sys.argv[2], encoding="utf-8").read())' \
    "$copyright" "$text" || fail "the notices do not hold $source's copyright file whole"
done <<'LIBRARIES'
SDL2 libsdl2 zlib/libpng
libpng libpng1.6 libpng
zlib zlib Zlib
libogg libogg BSD-3-clause
libvorbis libvorbis BSD-3-Clause
LIBRARIES
for runtime in "$@"; do
  grep -q "^  $runtime .*: ." "$text" || fail "the notices do not list the $runtime"
done
