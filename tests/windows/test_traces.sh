#!/usr/bin/env bash
# The game tests once more, each script played by the Linux runner and by the Windows one
# under Wine, which must give the same trace byte for byte, the same exit status and the
# same report on standard error (tests/game/runner.cpp compares them).
# Usage: test_traces.sh GAME_TESTS WINDOWS_BUILD (with WINEPREFIX set; prepare.sh readies it)
set -euo pipefail
game_tests=${1:?usage: test_traces.sh GAME_TESTS WINDOWS_BUILD}
runner=${2:?usage: test_traces.sh GAME_TESTS WINDOWS_BUILD}/bin/quendrel-headless.exe
command -v wine >/dev/null || { echo "SKIP: Wine is not installed (scripts/deps.sh installs it)"; exit 77; }
[ -f "$runner" ] || { echo "SKIP: no Windows runner at $runner (make windows)"; exit 77; }
trap 'wineserver -k 2>/dev/null || true' EXIT
# A Wine server of its own, which stays up between the runs: each run then starts in a
# fraction of a second.
wineserver -k 2>/dev/null || true
wineserver -w
wineserver -p
# The bad-asset and soak tests run the Linux runner in their own ways, past this comparison.
QUENDREL_OTHER_RUNNER="wine '$runner'" "$game_tests" --gtest_brief=1 --gtest_filter='-BadAssets.*:Soak.*'
