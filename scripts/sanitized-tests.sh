#!/usr/bin/env bash
# Builds the unit tests, the headless runner and the game tests with clang, warnings as
# errors, AddressSanitizer and UndefinedBehaviorSanitizer (no recovery) in build/sanitized,
# and runs them there; the game itself is built too, so that clang sees every file, and is
# played whole in its window under Xvfb (tests/e2e/window_round.sh: a round, F1, fullscreen
# and back, the close box). Any report fails the run, also one from a runner whose failure a
# test expected: every report ends its process with an abort, which no test takes for an
# expected failure, and AddressSanitizer (leaks included) writes its reports to files, which
# must stay absent. The soak plays fewer frames here.
# Usage: scripts/sanitized-tests.sh   (QUENDREL_ASAN_BUILD overrides the build tree)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUENDREL_ASAN_BUILD:-$root/build/sanitized}
jobs=$(nproc 2>/dev/null || echo 2)

mkdir -p "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENDREL_SANITIZE=ON -DQUENDREL_BENCH=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUENDREL_WERROR=ON \
  >"$build/configure.log" 2>&1 || { cat "$build/configure.log" >&2; exit 1; }
targets=(unit_tests quendrel quendrel-headless game_tests game_assets)
if grep -qw asset_tests <<<"$(cmake --build "$build" --target help 2>/dev/null)"; then
  targets+=(asset_tests)
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]}" >"$build/build.log" 2>&1 ||
  { cat "$build/build.log" >&2; exit 1; }

reports=$(mktemp -d "${TMPDIR:-/tmp}/quendrel-sanitizer-reports.XXXXXX")
trap 'rm -rf "$reports"' EXIT
trap 'exit 130' INT TERM
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:log_path=$reports/asan"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"
export QUENDREL_SOAK_FRAMES=${QUENDREL_SOAK_FRAMES:-20000}

status=0
for tests in "${targets[@]}"; do
  case $tests in *_tests) ;; *) continue ;; esac
  echo "sanitized: $tests"
  if [ "$tests" = asset_tests ]; then
    (cd "$build/bin" && "$build/tests/asset_tests" --gtest_brief=1) || status=1
  else
    "$build/tests/$tests" --gtest_brief=1 || status=1
  fi
done

echo "sanitized: the game in its window"
bash "$root/tests/e2e/window_round.sh" "$build/bin" || status=1

if compgen -G "$reports/*" >/dev/null; then
  echo "sanitized: the sanitizers reported:" >&2
  cat "$reports"/* >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "sanitized: clean"
exit "$status"
