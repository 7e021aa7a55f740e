#!/usr/bin/env bash
# scripts/build-windows.sh HOST_BUILD WINDOWS_BUILD JOBS [--if-possible]
#
# Cross-builds the game for 64-bit Windows into WINDOWS_BUILD (quendrel-windows-x64.zip, and
# bin/ with quendrel.exe and quendrel-headless.exe), on the libraries of
# scripts/cross-deps.sh and with the pictures and sounds that HOST_BUILD's generator made.
# With --if-possible, a machine without mingw-w64's compilers skips the build, saying so.
set -euo pipefail
host=${1:?usage: build-windows.sh HOST_BUILD WINDOWS_BUILD JOBS [--if-possible]}
windows=${2:?usage: build-windows.sh HOST_BUILD WINDOWS_BUILD JOBS [--if-possible]}
jobs=${3:-2}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  if [ "${4:-}" = --if-possible ]; then
    echo "windows: mingw-w64's compilers are not installed: no Windows build, and its tests are skipped"
    exit 0
  fi
  echo "windows: mingw-w64's compilers are missing (scripts/deps.sh installs them)" >&2
  exit 1
fi

prefix=$(bash "$root/scripts/cross-deps.sh" windows | tail -n 1)
host=$(cd "$host" && pwd)
mkdir -p "$windows"
# A build tree made for other libraries starts afresh: pkg-config's findings are kept.
if [ -f "$windows/CMakeCache.txt" ] && ! grep -qxF "QUENDREL_CROSS_PREFIX:PATH=$prefix" "$windows/CMakeCache.txt"; then
  rm -rf "$windows/CMakeCache.txt" "$windows/CMakeFiles"
fi
cmake -S "$root" -B "$windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DQUENDREL_WERROR=ON -DQUENDREL_CROSS_PREFIX="$prefix" -DQUENDREL_HOST_BUILD="$host" \
  -DQUENDREL_TESTS=OFF -DQUENDREL_BENCH=OFF >/dev/null
cmake --build "$windows" -j "$jobs"
