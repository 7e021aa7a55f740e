#!/usr/bin/env bash
# check_notices.sh NOTICES PREFIX RUNTIME...: whether the THIRD-PARTY-NOTICES.txt NOTICES
# (line endings either way) names each library that scripts/cross-deps.sh built into PREFIX
# with its licence in the list at its top, holds each one's source package copyright file,
# and lists each RUNTIME that the compiler links in; and whether a reader without Debian can
# use it: no pointer to a file that only Debian has, the full text of every licence the
# copyright files leave to Debian's folder of them, and libpng's licence in its current
# wording (the PNG Reference Library License version 2) with its copyright lines. Says what
# is wrong and ends with status 1 when anything is.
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

copyrights=()
while read -r name source licence; do
  grep -q "^$source " "$prefix/versions" || fail "the cross build has no $source"
  grep -qE "^  $name [0-9][0-9.]*: $licence" "$text" || fail "the notices do not list $name with its licence $licence"
  copyright=$prefix/share/doc/$source/copyright
  [ -s "$copyright" ] || fail "the cross build kept no copyright file of $source"
  copyrights+=("$copyright")
done <<'LIBRARIES'
SDL2 libsdl2 zlib/libpng
libpng libpng1.6 libpng-2.0
zlib zlib Zlib
libogg libogg BSD-3-clause
libvorbis libvorbis BSD-3-Clause
LIBRARIES
for runtime in "$@"; do
  grep -q "^  $runtime .*: ." "$text" || fail "the notices do not list the $runtime"
done

# Each copyright file's paragraphs, whole, but for those that send the reader to a file of
# Debian's; those files' texts, whole, in their place.
python3 - "$text" "${copyrights[@]}" <<'PY' || exit 1
import os, re, sys
notices = open(sys.argv[1], encoding="utf-8").read()
debian_only = re.compile(r"/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9]|changelog\.Debian|/usr/share/doc")
def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)
if debian_only.search(notices):
    fail("the notices send the reader to %s, which exists on Debian only" % debian_only.search(notices).group(0))
for copyright in sys.argv[2:]:
    source = open(copyright, encoding="utf-8").read()
    for paragraph in source.split("\n\n"):
        if paragraph.strip() and not debian_only.search(paragraph) and paragraph not in notices:
            fail("the notices leave out this paragraph of %s: %s" % (copyright, paragraph.strip()[:200]))
    for name in sorted(set(re.findall(r"/usr/share/common-licenses/([A-Za-z0-9]+(?:-[0-9]+(?:\.[0-9]+)*)?)", source))):
        full = open(os.path.realpath("/usr/share/common-licenses/" + name), encoding="utf-8").read()
        if full not in notices:
            fail("%s leaves the licence %s to Debian's copy of it, and the notices do not hold its text" % (copyright, name))

# libpng's current licence: its title, the copyright lines that come with it, and its terms.
words = " ".join(notices.split())
for phrase in ["PNG Reference Library License version 2",
               "Copyright (c) 1995-", " The PNG Reference Library Authors.",
               "Copyright (c) 2018-", " Cosmin Truta.",
               "The software is supplied \"as is\", without warranty of any kind,",
               "Permission is hereby granted to use, copy, modify, and distribute this software, or portions hereof, for any purpose, without fee, subject to the following restrictions:",
               "1. The origin of this software must not be misrepresented; you must not claim that you wrote the original software.",
               "2. Altered source versions must be plainly marked as such, and must not be misrepresented as being the original software.",
               "3. This Copyright notice may not be removed or altered from any source or altered source distribution."]:
    if phrase not in words:
        fail("the notices do not give libpng's licence, version 2: no '%s'" % phrase)
if not re.search(r"PNG Reference Library License version 2\s+-+\s+\* Copyright \(c\) 1995-[0-9]{4} The PNG Reference Library Authors\.", notices):
    fail("libpng's licence, version 2, does not begin with its copyright lines")
PY
