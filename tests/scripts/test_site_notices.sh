#!/usr/bin/env bash
# The web site's THIRD-PARTY-NOTICES.txt: beside the page, linked from it, naming each
# library linked into the page's program with its licence and holding its source package's
# copyright file, and the emscripten runtime.
# Usage: test_site_notices.sh SITE WEB_BUILD
set -euo pipefail
site=${1:?usage: test_site_notices.sh SITE WEB_BUILD}
web=${2:?usage: test_site_notices.sh SITE WEB_BUILD}
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$site/index.html" ] || { echo "SKIP: no web site at $site (make web builds it)"; exit 77; }

[ -f "$site/THIRD-PARTY-NOTICES.txt" ] || fail "the site has no THIRD-PARTY-NOTICES.txt"
# A link a visitor can follow, in the page's body.
python3 - "$site/index.html" <<'PY' || fail "the page does not link to THIRD-PARTY-NOTICES.txt"
import sys
from html.parser import HTMLParser

class Links(HTMLParser):
    def __init__(self):
        super().__init__()
        self.in_body = False
        self.found = False
    def handle_starttag(self, tag, attrs):
        if tag == "body":
            self.in_body = True
        if tag == "a" and self.in_body and dict(attrs).get("href") == "THIRD-PARTY-NOTICES.txt":
            self.found = True

links = Links()
links.feed(open(sys.argv[1], encoding="utf-8").read())
sys.exit(0 if links.found else 1)
PY
prefix=$(sed -n 's/^QUENDREL_CROSS_PREFIX:[A-Z]*=//p' "$web/CMakeCache.txt")
bash "$here/check_notices.sh" "$site/THIRD-PARTY-NOTICES.txt" "$prefix" "emscripten runtime" ||
  fail "the site's THIRD-PARTY-NOTICES.txt does not hold the notices of what the page's program links"
echo "web: THIRD-PARTY-NOTICES.txt beside the page and linked from it: SDL2, libpng, zlib, libogg, libvorbis and emscripten's runtime, each with its licence"
