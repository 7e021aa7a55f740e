#!/usr/bin/env bash
# The game's licence wherever the game goes: LICENSE is the MIT licence with the copyright
# line of CMakeLists.txt, and the web site carries it as LICENSE.txt beside its
# THIRD-PARTY-NOTICES.txt. (The Windows zip's copy is checked with the zip, the Debian
# package's copyright file with the package.)
# Usage: test_licence.sh SOURCE_DIR SITE
set -euo pipefail
source_dir=$(cd "${1:?usage: test_licence.sh SOURCE_DIR SITE}" && pwd)
site=${2:?usage: test_licence.sh SOURCE_DIR SITE}
fail() { echo "FAIL: $*" >&2; exit 1; }
licence=$source_dir/LICENSE

head -n 1 "$licence" | grep -qx 'MIT License' || fail "LICENSE is not the MIT licence: $(head -n 1 "$licence")"
grep -q '^Permission is hereby granted, free of charge, to any person obtaining a copy$' "$licence" ||
  fail "LICENSE lacks the MIT licence's grant"
holder=$(sed -n 's/^set(QUENDREL_COPYRIGHT "\(.*\)")$/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$holder" ] || fail "CMakeLists.txt sets no QUENDREL_COPYRIGHT"
grep -qxF "Copyright: $holder" "$licence" || fail "LICENSE's copyright line is not CMakeLists.txt's '$holder'"
echo "licence: LICENSE is the MIT licence, Copyright: $holder"

[ -f "$site/index.html" ] || { echo "SKIP: no web site at $site (make web builds it)"; exit 77; }
[ -f "$site/THIRD-PARTY-NOTICES.txt" ] || fail "the site has no THIRD-PARTY-NOTICES.txt"
cmp -s "$site/LICENSE.txt" "$licence" || fail "the site's LICENSE.txt is missing or not LICENSE"
echo "licence: the site carries LICENSE.txt beside THIRD-PARTY-NOTICES.txt"
