#!/usr/bin/env bash
# No file of a folder of the SDL backend (linux/, x11/, windows/, web/, ...) has the name of
# a file of the backend's shared folder, and the configure-time check says so where one does
# (cmake/backend-names.cmake): the real backend passes; small trees with a repeated source,
# a repeated header, and a repeat only in a folder's tests/ show what it holds to.
# Usage: test_backend_names.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "${1:?usage: test_backend_names.sh SOURCE_DIR}" && pwd)
check=$source_dir/cmake/backend-names.cmake
fail() { echo "FAIL: $*" >&2; exit 1; }
t=$(mktemp -d "${TMPDIR:-/tmp}/quendrel-names.XXXXXX")
trap 'rm -rf "$t"' EXIT

cmake -DBACKEND="$source_dir/src/platform/sdl" -P "$check" >"$t/real.log" 2>&1 ||
  fail "the backend repeats a shared name: $(cat "$t/real.log")"

# A tree of empty files: tree NAME FILE...
tree() {
  local root=$t/$1
  shift
  for file in "$@"; do
    mkdir -p "$(dirname "$root/$file")"
    : >"$root/$file"
  done
  echo "$root"
}

# case: expected (pass, or the repeated names the message gives), then the files.
while IFS='|' read -r name expected files; do
  root=$(tree "$name" $files)
  if cmake -DBACKEND="$root" -P "$check" >"$t/$name.log" 2>&1; then
    [ "$expected" = pass ] || fail "$name: a tree with $expected passed"
  else
    [ "$expected" != pass ] || fail "$name: a tree without a repeat failed: $(cat "$t/$name.log")"
    tr -s ' \n' ' ' <"$t/$name.log" | grep -qF "($expected)" ||
      fail "$name: the message does not name $expected: $(cat "$t/$name.log")"
  fi
done <<'CASES'
distinct|pass|window.cpp clock.cpp linux/window_buttons.cpp windows/waitable_timer.cpp
source|windows/window.cpp|window.cpp clock.cpp linux/target.cpp windows/window.cpp
header|web/clock.h|clock.h clock.cpp web/page.h web/clock.h
several|linux/clock.cpp, linux/window.cpp|window.cpp clock.cpp linux/clock.cpp linux/window.cpp
folder_tests|pass|window.cpp x11/system.cpp x11/tests/window.cpp
CASES
echo "PASS: no folder's file repeats a shared name, and the check names those that do"
