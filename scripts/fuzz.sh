#!/usr/bin/env bash
# Fuzzes one of the game's readers with libFuzzer for a while, starting from the game's own
# pictures and sounds, or from the example scripts in fuzz/scripts/. The clang build tree is build/fuzzing (QUENDREL_FUZZ_BUILD overrides
# it); an input that crashes is kept in its crashes/ for replaying: build/fuzzing/fuzz/fuzz_T FILE.
# Usage: scripts/fuzz.sh png|wav|ogg|script SECONDS
set -euo pipefail

usage() { echo "usage: scripts/fuzz.sh png|wav|ogg|script SECONDS" >&2; exit 2; }
[ $# -eq 2 ] || usage
target=$1 seconds=$2
[[ $seconds =~ ^[0-9]+$ ]] && [ "$seconds" -gt 0 ] || usage
# The music is long: its first 32 KiB hold the headers and plenty of audio packets.
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUENDREL_FUZZ_BUILD:-$root/build/fuzzing}
case $target in
  png) seeds="$build/bin/gfx/*.png" max_len=16384 ;;
  wav) seeds="$build/bin/sfx/*.wav" max_len=8192 ;;
  ogg) seeds="$build/bin/sfx/*.ogg" max_len=32768 ;;
  script) seeds="$root/fuzz/scripts/*.txt" max_len=4096 ;;
  *) usage ;;
esac
mkdir -p "$build"

# Several runs may start at once (ctest -j): one configures and builds, the others wait.
{
  flock 9
  # Configured every time, so that a tree from before a new fuzz target knows it.
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DQUENDREL_FUZZ=ON -DQUENDREL_WERROR=ON -DQUENDREL_TESTS=OFF -DQUENDREL_BENCH=OFF >"$build/configure.log" 2>&1 ||
    { cat "$build/configure.log" >&2; exit 1; }
  cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target fuzz_png fuzz_wav fuzz_ogg fuzz_script game_assets \
    >"$build/build.log" 2>&1 || { cat "$build/build.log" >&2; exit 1; }
} 9>"$build/.fuzz-build.lock"

corpus=$(mktemp -d "${TMPDIR:-/tmp}/quendrel-fuzz-$target.XXXXXX")
trap 'rm -rf "$corpus"' EXIT
trap 'exit 130' INT TERM
cp $seeds "$corpus/"

crashes=$build/crashes
mkdir -p "$crashes"
echo "fuzz: $target for $seconds s from $(ls "$corpus" | wc -l) seeds"
status=0
LSAN_OPTIONS="suppressions=$root/fuzz/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
  "$build/fuzz/fuzz_$target" "$corpus" -max_total_time="$seconds" -max_len="$max_len" \
  -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$crashes/$target-" 2>"$corpus/log" || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 60 "$corpus/log" >&2
  echo "fuzz: $target failed (status $status); the input is in $crashes/" >&2
  exit 1
fi
grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$corpus/log" || true
