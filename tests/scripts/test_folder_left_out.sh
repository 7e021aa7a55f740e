#!/usr/bin/env bash
# A window system's folder of the SDL backend can be deleted alone: a copy of the source tree
# without src/platform/sdl/FOLDER/, and without the one line of CMakeLists.txt that takes it,
# configures and builds the native game, its tests and its benches with warnings as errors;
# the tests that the other window systems' folders hold are still in the SDL tests, and the
# deleted folder's are gone.
# Usage: test_folder_left_out.sh SOURCE_DIR FOLDER (x11 or wayland)
set -euo pipefail
source_dir=$(cd "${1:?usage: test_folder_left_out.sh SOURCE_DIR FOLDER}" && pwd)
folder=${2:?usage: test_folder_left_out.sh SOURCE_DIR FOLDER}
fail() { echo "FAIL: $*" >&2; exit 1; }
jobs=${QUENDREL_FOLDER_JOBS:-$(nproc)}
t=$(mktemp -d "${TMPDIR:-/tmp}/quendrel-without-$folder.XXXXXX")
trap 'rm -rf "$t"' EXIT

# The files of the tree as they are, committed or not; without git, all but the build trees.
tree=$t/source
mkdir "$tree"
if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
  git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
    tar -C "$source_dir" --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -C "$tree" -xf -
else
  tar -C "$source_dir" --exclude='./build*' -cf - . | tar -C "$tree" -xf -
fi

backend=$tree/src/platform/sdl
[ -d "$backend/$folder" ] || fail "the tree has no folder src/platform/sdl/$folder"
line="list(APPEND window_systems $folder)"
[ "$(grep -cxF "  $line" "$tree/CMakeLists.txt")" = 1 ] ||
  fail "CMakeLists.txt does not take $folder/ in one line of its own ('$line')"
rm -rf "${backend:?}/$folder"
grep -vxF "  $line" "$tree/CMakeLists.txt" >"$t/CMakeLists.txt"
mv "$t/CMakeLists.txt" "$tree/CMakeLists.txt"

build=$t/build
cmake -S "$tree" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUENDREL_WERROR=ON \
  -DQUENDREL_TESTS=ON -DQUENDREL_BENCH=ON >"$t/configure.log" 2>&1 ||
  fail "without $folder/, the tree does not configure: $(tail -n 30 "$t/configure.log")"
cmake --build "$build" -j "$jobs" >"$t/build.log" 2>&1 ||
  fail "without $folder/, the tree does not build: $(grep -m 20 -E 'error:|Error [0-9]' "$t/build.log")"
for program in bin/quendrel bin/quendrel-headless tests/sdl_tests tests/unit_tests bench/bench_frames bench/pacing_probe; do
  [ -x "$build/$program" ] || fail "without $folder/, the build made no $program"
done

# Each folder's own tests are compiled into the SDL tests with it, and only with it: the
# folders the build took are those its list of window systems names.
others=$(grep -o '&[a-z0-9_]*System' "$build/generated/window_systems.cpp" | sed 's/^&//; s/System$//')
[ -n "$others" ] || fail "without $folder/, the native build takes no window system at all"
"$build/tests/sdl_tests" --gtest_list_tests >"$t/sdl-tests"
for source in "$source_dir"/src/platform/sdl/*/tests/*.cpp; do
  [ -f "$source" ] || continue
  owner=$(basename "$(dirname "$(dirname "$source")")")
  for name in $(sed -n 's/^TEST(\([A-Za-z0-9_]*\), *\([A-Za-z0-9_]*\)).*/\1.\2/p' "$source"); do
    suite=${name%%.*}
    listed=$(awk -v suite="$suite." -v test="  ${name#*.}" '/^[^ ]/ {in_suite = ($0 == suite)} in_suite && $0 == test' "$t/sdl-tests")
    if [ "$owner" = "$folder" ]; then
      [ -z "$listed" ] || fail "without $folder/, its test $name is still built"
    elif grep -qxF "$owner" <<<"$others"; then
      [ -n "$listed" ] || fail "without $folder/, the test $name of $owner/ is not built"
    fi
  done
done
echo "without $folder/: the game, its tests and its benches build, on $(tr '\n' ' ' <<<"$others")alone"
