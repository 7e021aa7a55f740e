#!/usr/bin/env bash
# A release is a bump of the version in CMakeLists.txt and a section for it at the top of
# NEWS.md: in a copy of the sources, bumped so, every place that names the release follows:
# the store metadata's newest release (its version, its date and the section's notes as its
# description), the manual page's header, the Debian changelog (one entry per section, dated
# by its section), the package's version, quendrel --version, and the packages' time where
# there is no git history. A bump without its section, or a section out of shape, stops the
# build with a message that says what NEWS.md needs.
# Usage: test_release.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "${1:?usage: test_release.sh SOURCE_DIR}" && pwd)
t=$(mktemp -d "${TMPDIR:-/tmp}/quendrel-release.XXXXXX")
trap 'rm -rf "$t"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "release: $*"; }

copy=$t/quendrel
mkdir -p "$copy"
tar -C "$source_dir" --exclude='./build*' --exclude=./.git --exclude='*/node_modules' -cf - . | tar -C "$copy" -xf -
version=$(sed -n 's/^project(quendrel VERSION \([0-9.]*\).*/\1/p' "$copy/CMakeLists.txt")
[ -n "$version" ] || fail "CMakeLists.txt names no version"
grep -q "^## $version (" "$copy/NEWS.md" || fail "NEWS.md has no section for $version"
# The README tells how to build a release's files, naming no version that a bump would leave behind.
if grep -nE '[0-9]+\.[0-9]+\.[0-9]+' "$copy/README.md" | grep -E "quendrel[-_ ]?[0-9]|\b$version\b" >"$t/readme-versions"; then
  fail "README.md names a version: $(cat "$t/readme-versions")"
fi

configure() {  # BUILD: status in $status, output in BUILD.log
  status=0
  cmake -S "$copy" -B "$1" -DCMAKE_BUILD_TYPE=Release -DQUENDREL_TESTS=OFF -DQUENDREL_BENCH=OFF >"$1.log" 2>&1 || status=$?
}

# ---- The bump ------------------------------------------------------------------------------
new=9.8.7
sed -i "s/^project(quendrel VERSION $version /project(quendrel VERSION $new /" "$copy/CMakeLists.txt"
awk -v new="$new" '
  !done && /^## / {
    print "## " new " (2031-02-03)\n"
    print "- Skulls land in cups & the credits count; a note long enough to be wrapped"
    print "  over two lines <in the changelog>.\n"
    print "- A second note.\n"
    done = 1
  }
  { print }' "$copy/NEWS.md" >"$t/NEWS.md"
mv "$t/NEWS.md" "$copy/NEWS.md"
sections=$(grep -c '^## [0-9]' "$copy/NEWS.md")

build=$t/build
configure "$build"
[ "$status" -eq 0 ] || fail "the bumped copy does not configure: $(cat "$build.log")"
cmake --build "$build" -j "$(nproc)" --target package_documents quendrel >"$t/build.log" 2>&1 ||
  fail "the bumped copy does not build: $(tail -n 30 "$t/build.log")"

[ "$("$build/bin/quendrel" --version)" = "quendrel $new" ] || fail "quendrel --version says '$("$build/bin/quendrel" --version)'"
grep -q "^set(CPACK_PACKAGE_VERSION \"$new\")" "$build/CPackConfig.cmake" || fail "the package's version is not $new"
head -n 1 "$build/generated/quendrel.6" | grep -qxF ".TH QUENDREL 6 2031-02-03 \"quendrel $new\" \"Games\"" ||
  fail "the manual page's header is $(head -n 1 "$build/generated/quendrel.6")"

changelog=$(zcat "$build/generated/changelog.gz")
head -n 1 <<<"$changelog" | grep -qxF "quendrel ($new) unstable; urgency=medium" || fail "the changelog opens with $(head -n 1 <<<"$changelog")"
grep -m1 '^ -- ' <<<"$changelog" | grep -q '>  Mon, 03 Feb 2031 00:00:00 +0000$' ||
  fail "the newest entry is signed $(grep -m1 '^ -- ' <<<"$changelog")"
[ "$(grep -c '^quendrel (' <<<"$changelog")" -eq "$sections" ] || fail "the changelog has not one entry for each of NEWS.md's $sections sections"
grep -qxF "  * Skulls land in cups & the credits count; a note long enough to be wrapped" <<<"$changelog" &&
  grep -qxF "    over two lines <in the changelog>." <<<"$changelog" || fail "the changelog's first note is not NEWS.md's: $changelog"
awk '/^  / && length > 80 { exit 1 }' <<<"$changelog" || fail "the changelog has notes' lines longer than 80 columns"
grep -q "^quendrel ($version) " <<<"$changelog" || fail "the changelog lost the entry of $version"

python3 - "$build/generated/org.varnhold.quendrel.metainfo.xml" "$new" "$version" <<'PY' || fail "the store metadata's releases do not follow NEWS.md (above)"
import sys
import xml.etree.ElementTree as ET
metainfo, new, old = sys.argv[1:]
releases = ET.parse(metainfo).getroot().findall("releases/release")
wrong = []
if [r.get("version") for r in releases[:2]] != [new, old]:
    wrong.append(f"releases {[r.get('version') for r in releases]}, not {new} then {old}")
elif releases[0].get("date") != "2031-02-03":
    wrong.append(f"{new} is dated {releases[0].get('date')}")
else:
    items = [" ".join(li.text.split()) for li in releases[0].findall("description/ul/li")]
    wanted = ["Skulls land in cups & the credits count; a note long enough to be wrapped over two lines <in the changelog>.",
              "A second note."]
    if items != wanted:
        wrong.append(f"the notes of {new} are {items}")
for line in wrong:
    print("metainfo:", line, file=sys.stderr)
sys.exit(1 if wrong else 0)
PY
appstreamcli validate --no-net --pedantic "$build/generated/org.varnhold.quendrel.metainfo.xml" >"$t/appstream.log" 2>&1 ||
  fail "appstreamcli rejects the bumped metadata: $(cat "$t/appstream.log")"
# Without git history, the packages' time is the newest release's day.
[ "$(bash "$copy/scripts/source-date-epoch.sh")" = "$(date -u -d 2031-02-03 +%s)" ] ||
  fail "without git, SOURCE_DATE_EPOCH is $(bash "$copy/scripts/source-date-epoch.sh"), not 2031-02-03's"
note "a bump to $new and its section: --version, the package, the manual page, $sections changelog entries, the store's releases and the packages' time follow"

# ---- A bump without its section; a section out of shape ---------------------------------------
sed -i "s/^project(quendrel VERSION $new /project(quendrel VERSION 9.9.0 /" "$copy/CMakeLists.txt"
configure "$t/unnoted"
[ "$status" -ne 0 ] || fail "a bump to 9.9.0 without a section in NEWS.md configures"
grep -q "needs a section '## 9.9.0 (YYYY-MM-DD)' at the top of NEWS.md" "$t/unnoted.log" ||
  fail "the bump without a section is refused without saying what NEWS.md needs: $(cat "$t/unnoted.log")"
sed -i "s/^project(quendrel VERSION 9.9.0 /project(quendrel VERSION $new /" "$copy/CMakeLists.txt"
sed -i 's/^- A second note\.$/* A second note./' "$copy/NEWS.md"
configure "$t/misshapen"
[ "$status" -ne 0 ] || fail "a note that is not a '- ' item configures"
grep -q "NEWS.md:[0-9]*: a release's notes are '- ' items" "$t/misshapen.log" ||
  fail "the misshapen note is refused without naming its line: $(cat "$t/misshapen.log")"
note "a bump without its section and a misshapen note are refused, saying what NEWS.md needs"
