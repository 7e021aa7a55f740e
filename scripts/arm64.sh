#!/usr/bin/env bash
# scripts/arm64.sh build HOST_BUILD ARM64_BUILD JOBS [--if-possible]
# scripts/arm64.sh run PROGRAM [ARGS...]
#
# The game for 64-bit ARM Debian (a Raspberry Pi, other ARM desktops and boards).
#
# build cross-builds it into ARM64_BUILD: bin/quendrel, bin/quendrel-headless and
# quendrel_VERSION_arm64.deb, with crossbuild-essential-arm64's compilers, against Debian's
# own arm64 packages of the libraries (the same release as this machine's) unpacked into
# ARM64_BUILD/sysroot, and with the pictures and sounds that HOST_BUILD's generator made.
# The packages come through apt with a configuration of our own: the machine's sources are
# read as they are, but the package lists, the download cache and the list of what is
# "installed" are ours, so the machine's apt and dpkg (its architectures among them) stay
# untouched. The downloaded packages are kept in ~/.cache/quendrel/arm64-debs/ (XDG_CACHE_HOME
# is honoured) for the next clone. With --if-possible, a machine without the cross compiler
# skips the build, saying so.
#
# run runs one of the arm64 programs (quendrel, quendrel-headless) under qemu-user with the
# sysroot's libraries, with this folder's ARGS and standard streams; its exit status is the
# program's. ARM64_BUILD is build-arm64 beside this script's folder unless
# QUENDREL_ARM64_BUILD names another.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
triple=aarch64-linux-gnu
usage() { echo "usage: $0 build HOST_BUILD ARM64_BUILD JOBS [--if-possible] | run PROGRAM [ARGS...]" >&2; exit 2; }
say() { echo "arm64: $*" >&2; }
fail() { say "$*"; exit 1; }

# The arm64 packages the game is built against; apt adds what they depend on.
packages=(libsdl2-dev libpng-dev zlib1g-dev libogg-dev libvorbis-dev libstdc++6 libgcc-s1)

# ---- the sysroot -----------------------------------------------------------------------------
# ARM64_BUILD/sysroot: the packages unpacked, and beside them (var/lib/dpkg) a dpkg database
# of their own listing them, which dpkg-shlibdeps reads to name the package's dependencies.
make_sysroot() {  # ARM64_BUILD
  local build=$1
  local sysroot=$build/sysroot
  local key
  key=$({ sha256sum "$0" | cut -c1-16; echo "${packages[*]}"; cat /etc/apt/sources.list \
    /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null || true; } | sha256sum | cut -c1-16)
  if [ -f "$sysroot/complete" ] && [ "$(cat "$sysroot/complete")" = "$key" ]; then
    return 0
  fi
  say "fetching Debian's arm64 packages into $sysroot"
  rm -rf "$sysroot" "$build/apt"
  local apt=$build/apt
  local debs=${XDG_CACHE_HOME:-$HOME/.cache}/quendrel/arm64-debs
  mkdir -p "$apt/lists/partial" "$apt/state" "$debs/partial" "$sysroot"
  : >"$apt/status"
  local options=(
    -o APT::Architecture=arm64 -o APT::Architectures::=arm64
    -o Dir::State="$apt/state" -o Dir::State::Lists="$apt/lists" -o Dir::State::status="$apt/status"
    -o Dir::Cache="$apt/cache" -o Dir::Cache::archives="$debs"
    -o APT::Install-Recommends=false -o APT::Sandbox::User="$(id -un)" -o Debug::NoLocking=1
  )
  apt-get "${options[@]}" -qq update >"$apt/update.log" 2>&1 ||
    { cat "$apt/update.log" >&2; fail "apt-get update of the arm64 package lists failed"; }
  # Everything the packages need, as apt would install it on an arm64 machine with nothing:
  # apt names only what its download folder lacks, so it is asked with an empty one.
  mkdir -p "$apt/nothing-downloaded/partial"
  apt-get "${options[@]}" -o Dir::Cache::archives="$apt/nothing-downloaded" -qq --print-uris \
    install "${packages[@]}" >"$apt/uris" 2>"$apt/resolve.log" ||
    { cat "$apt/resolve.log" >&2; fail "apt cannot resolve the arm64 packages ${packages[*]}"; }
  apt-get "${options[@]}" -qq -y --download-only install "${packages[@]}" >"$apt/download.log" 2>&1 ||
    { cat "$apt/download.log" >&2; fail "apt could not download the arm64 packages"; }

  local admin=$sysroot/var/lib/dpkg
  mkdir -p "$admin/info" "$admin/updates"
  echo 1 >"$admin/info/format"
  printf 'amd64\narm64\n' >"$admin/arch"
  : >"$admin/status"
  local control=$apt/control
  local count=0
  while read -r uri file _; do
    local deb=$debs/$file
    [ -f "$deb" ] || fail "apt did not download $file"
    dpkg-deb -x "$deb" "$sysroot"
    local package multiarch name
    package=$(dpkg-deb -f "$deb" Package)
    multiarch=$(dpkg-deb -f "$deb" Multi-Arch)
    name=$package
    [ "$multiarch" = same ] && name=$package:arm64
    { dpkg-deb -f "$deb" | sed '1a Status: install ok installed'; echo; } >>"$admin/status"
    # The files as they lie in the sysroot, where dpkg-shlibdeps finds the libraries.
    dpkg-deb -c "$deb" | awk '{ print $6 }' | sed -e 's|^\./|/|' -e 's|/$||' -e "s|^|$sysroot|" >"$admin/info/$name.list"
    rm -rf "$control" && dpkg-deb -e "$deb" "$control"
    for extra in symbols shlibs; do
      [ -f "$control/$extra" ] && cp "$control/$extra" "$admin/info/$name.$extra"
    done
    count=$((count + 1))
  done < <(tr -d "'" <"$apt/uris")
  [ "$count" -gt 0 ] || fail "apt named no arm64 package to fetch"
  # Links that name a place from the root name it inside the sysroot instead.
  find "$sysroot" -type l | while read -r link; do
    local target
    target=$(readlink "$link")
    case "$target" in /*) ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$sysroot$target")" "$link" ;; esac
  done
  rm -rf "$control"
  echo "$key" >"$sysroot/complete"
  say "the sysroot holds $count arm64 packages"
}

# ---- build -----------------------------------------------------------------------------------
build() {
  local host=${1:-} build=${2:-} jobs=${3:-2} if_possible=${4:-}
  [ -n "$host" ] && [ -n "$build" ] || usage
  if ! command -v $triple-g++ >/dev/null; then
    if [ "$if_possible" = --if-possible ]; then
      echo "arm64: the cross compiler ($triple-g++) is not installed: no arm64 build, and its tests are skipped"
      exit 0
    fi
    fail "the cross compiler $triple-g++ is missing (scripts/deps.sh installs crossbuild-essential-arm64)"
  fi
  export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(bash "$root/scripts/source-date-epoch.sh")}
  host=$(cd "$host" && pwd)
  mkdir -p "$build"
  build=$(cd "$build" && pwd)
  make_sysroot "$build"
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
    -DQUENDREL_SYSROOT="$build/sysroot" -DCMAKE_BUILD_TYPE=Release -DQUENDREL_WERROR=ON \
    -DQUENDREL_HOST_BUILD="$host" -DQUENDREL_TESTS=OFF -DQUENDREL_BENCH=OFF >/dev/null
  cmake --build "$build" -j "$jobs"
  # dpkg-shlibdeps reads the sysroot's own dpkg database and arm64's objdump.
  (cd "$build" && DPKG_ADMINDIR="$build/sysroot/var/lib/dpkg" DEB_HOST_ARCH=arm64 cpack -G DEB) >"$build/cpack.log" 2>&1 ||
    { cat "$build/cpack.log" >&2; fail "the arm64 package could not be made"; }
  ls "$build"/quendrel_*_arm64.deb
}

# ---- run -------------------------------------------------------------------------------------
run() {
  local program=${1:-}
  [ -n "$program" ] || usage
  shift
  local build=${QUENDREL_ARM64_BUILD:-$root/build-arm64}
  [ -x "$build/bin/$program" ] || fail "no arm64 program $build/bin/$program (make arm64 builds it)"
  command -v qemu-aarch64 >/dev/null || fail "qemu-aarch64 is missing (scripts/deps.sh installs qemu-user)"
  exec qemu-aarch64 -L "$build/sysroot" "$build/bin/$program" "$@"
}

case "${1:-}" in
  build) shift; build "$@" ;;
  run) shift; run "$@" ;;
  *) usage ;;
esac
