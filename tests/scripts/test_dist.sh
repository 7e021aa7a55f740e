#!/usr/bin/env bash
# make dist: build/quendrel-VERSION.tar.gz, its path the last line printed, the same bytes when
# made twice; one folder quendrel-VERSION/ holding exactly the files git tracks at the last
# commit, no .git. Unpacked where there is no git at all, it builds, passes make check and
# plays the game, and its packages' time is the newest release's day in NEWS.md.
# Usage: test_dist.sh SOURCE_DIR (a git clone)
set -euo pipefail
source_dir=$(cd "${1:?usage: test_dist.sh SOURCE_DIR}" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "dist: $*"; }
git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1 || { echo "SKIP: $source_dir is not a git clone"; exit 77; }
t=$(mktemp -d "${TMPDIR:-/tmp}/quendrel-dist.XXXXXX")
trap 'rm -rf "$t"' EXIT
version=$(sed -n 's/^project(quendrel VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")

make_dist() {  # BUILD: the tarball's path in $tarball
  make -s -C "$source_dir" dist BUILD="$1" >"$1.log" 2>&1 || fail "make dist failed: $(cat "$1.log")"
  tarball=$(tail -n 1 "$1.log")
}
make_dist "$t/first"
[ "$tarball" = "$t/first/quendrel-$version.tar.gz" ] || fail "make dist's last line is '$tarball'"
first=$tarball
sleep 1.1
make_dist "$t/second"
cmp -s "$first" "$tarball" || fail "two make dist runs give different tarballs"
note "$(basename "$first"), $(stat -c %s "$first") bytes, the same when made twice"

tar -tzf "$first" >"$t/entries"
outside=$(grep -v "^quendrel-$version/" "$t/entries" || true)
[ -z "$outside" ] || fail "the tarball holds entries outside quendrel-$version/: $(head -n 3 <<<"$outside")"
grep -q "/\.git\(/\|$\)" "$t/entries" && fail "the tarball holds git's folder"
grep -v '/$' "$t/entries" | sed "s|^quendrel-$version/||" | sort >"$t/files"
git -C "$source_dir" ls-tree -r --name-only HEAD | sort >"$t/tracked"
diff "$t/tracked" "$t/files" >"$t/files.diff" || fail "the tarball's files are not the tracked ones: $(head -n 20 "$t/files.diff")"
note "one folder quendrel-$version/ with the $(wc -l <"$t/files") tracked files"

# ---- Built without git -----------------------------------------------------------------------
# A git that says so whenever it is called stands first on PATH.
mkdir -p "$t/nogit" "$t/unpacked"
printf '#!/bin/sh\necho "git $*" >>%s/git-calls\nexit 127\n' "$t" >"$t/nogit/git"
chmod +x "$t/nogit/git"
tar -C "$t/unpacked" -xzf "$first"
tree=$t/unpacked/quendrel-$version
jobs=${QUENDREL_DIST_JOBS:-$(nproc)}
PATH=$t/nogit:$PATH GIT_CEILING_DIRECTORIES=$t make -C "$tree" check JOBS="$jobs" >"$t/check.log" 2>&1 ||
  fail "make check in the unpacked tarball failed: $(tail -n 40 "$t/check.log")"
[ ! -s "$t/git-calls" ] || fail "building the tarball called git: $(sort -u "$t/git-calls" | head -n 5)"
grep -q '100% tests passed' "$t/check.log" || fail "make check did not pass every test: $(tail -n 20 "$t/check.log")"
[ "$("$tree/build/bin/quendrel" --version)" = "quendrel $version" ] || fail "the tarball's game says '$("$tree/build/bin/quendrel" --version)'"
# The game itself, offscreen without a sound card, until it is asked to close.
(cd "$t" && exec env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$tree/build/bin/quendrel") >"$t/game.out" 2>&1 &
game=$!
sleep 1.5
kill -0 "$game" 2>/dev/null || fail "the tarball's game did not keep running: $(cat "$t/game.out")"
kill -TERM "$game"
status=0
wait "$game" || status=$?
[ "$status" -eq 0 ] || fail "the tarball's game ended with status $status: $(cat "$t/game.out")"
release_day=$(sed -n -E "s/^## $version \(([0-9-]+)\)$/\1/p" "$tree/NEWS.md")
[ "$(PATH=$t/nogit:$PATH bash "$tree/scripts/source-date-epoch.sh")" = "$(date -u -d "$release_day" +%s)" ] ||
  fail "without git, the tarball's SOURCE_DATE_EPOCH is not $release_day's"
note "unpacked without git: make check passed, the game ran and closed, its packages dated $release_day"
