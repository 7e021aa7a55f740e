#!/usr/bin/env bash
# The game tests once more, each script played by this machine's runner and by the arm64 one
# under qemu-user, which must give the same trace byte for byte, the same exit status and
# the same report on standard error (tests/game/runner.cpp compares them).
# Usage: test_traces.sh GAME_TESTS ARM64_BUILD
set -euo pipefail
game_tests=${1:?usage: test_traces.sh GAME_TESTS ARM64_BUILD}
arm64=$(cd "${2:?usage: test_traces.sh GAME_TESTS ARM64_BUILD}" 2>/dev/null && pwd) ||
  { echo "SKIP: no arm64 build at $2 (make arm64; it needs crossbuild-essential-arm64)"; exit 77; }
here=$(cd "$(dirname "$0")" && pwd)
command -v qemu-aarch64 >/dev/null || { echo "SKIP: qemu-aarch64 is not installed (scripts/deps.sh installs qemu-user)"; exit 77; }
[ -x "$arm64/bin/quendrel-headless" ] || { echo "SKIP: no arm64 runner in $arm64/bin (make arm64)"; exit 77; }
# The bad-asset and soak tests run this machine's runner in their own ways, past this comparison.
QUENDREL_ARM64_BUILD=$arm64 QUENDREL_OTHER_RUNNER="bash '$here/../../scripts/arm64.sh' run quendrel-headless" \
  "$game_tests" --gtest_brief=1 --gtest_filter='-BadAssets.*:Soak.*'
