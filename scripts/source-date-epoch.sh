#!/usr/bin/env bash
# scripts/source-date-epoch.sh
#
# Prints the time that the packages' files carry (SOURCE_DATE_EPOCH, in seconds since 1970):
# the last commit's, in a git clone; in a source tarball without git history, the day of the
# newest release in NEWS.md (midnight UTC), which the tarball's commit belongs to.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

if [ -e "$root/.git" ] && command -v git >/dev/null &&
  epoch=$(git -C "$root" log -1 --format=%ct 2>/dev/null) && [ -n "$epoch" ]; then
  echo "$epoch"
  exit 0
fi
date=$(sed -n -E 's/^## [0-9]+\.[0-9]+\.[0-9]+ \(([0-9]{4}-[0-9]{2}-[0-9]{2})\)$/\1/p' "$root/NEWS.md" | head -n 1)
[ -n "$date" ] || { echo "source-date-epoch: NEWS.md names no release date" >&2; exit 1; }
date -u -d "$date" +%s
