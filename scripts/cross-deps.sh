#!/usr/bin/env bash
# scripts/cross-deps.sh TARGET   (TARGET: windows or web)
#
# Builds the libraries the game links with (SDL2, zlib, libpng, libogg, libvorbis) as static
# libraries for another target, from Debian's own source packages of the very versions the
# Linux build uses. Windows gets them from mingw-w64's posix compilers, the web from Debian's
# emscripten.
#
# Beside them, share/doc/SOURCE/copyright holds each source package's debian/copyright.
#
# The result lands in ~/.cache/quendrel/TARGET-KEY/ (XDG_CACHE_HOME is honoured), where KEY
# stands for the library versions, the compiler and this recipe: a fresh clone finds it
# there, and only a change of one of them builds anew. The last line printed is the folder
# whose include/ and lib/ hold the libraries.
#
# Source packages come through apt from the machine's own archives, with their `deb` entries
# read as `deb-src` entries in an apt configuration of our own in a temporary folder: the
# machine's apt configuration stays as it is. Nothing is fetched from anywhere else;
# emscripten's ports are not used.
set -euo pipefail

target=${1:-}
case "$target" in
  windows | web) ;;
  *) echo "usage: $0 windows|web" >&2; exit 2 ;;
esac

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
jobs=$(nproc 2>/dev/null || echo 2)

say() { echo "cross-deps($target): $*" >&2; }
fail() { say "$*"; exit 1; }

# ---- what is built, and its key ------------------------------------------------------
# Each library: the source package, and the Linux -dev package whose version it must match.
libraries=(
  "zlib zlib1g-dev"
  "libpng1.6 libpng-dev"
  "libogg libogg-dev"
  "libvorbis libvorbis-dev"
  "libsdl2 libsdl2-dev"
)

installed_version() {
  dpkg-query -W -f='${Version}' "$1" 2>/dev/null || true
}

case "$target" in
  windows)
    cc=x86_64-w64-mingw32-gcc-posix
    compiler_package=gcc-mingw-w64-x86-64-posix
    ;;
  web)
    cc=emcc
    compiler_package=emscripten
    ;;
esac
command -v "$cc" >/dev/null || fail "$cc is missing (scripts/deps.sh installs it)"

key_text="recipe $(sha256sum "$0" | cut -c1-16)"
key_text+=" toolchain $(sha256sum "$root/cmake/mingw-w64.cmake" | cut -c1-16)"
key_text+=" $compiler_package $(installed_version "$compiler_package")"
declare -A version
for entry in "${libraries[@]}"; do
  read -r source dev <<<"$entry"
  v=$(installed_version "$dev")
  [ -n "$v" ] || fail "$dev is not installed: its version decides which source is built"
  version[$source]=$v
  key_text+=" $source $v"
done
sdl_version=${version[libsdl2]%%+*}
key=$(echo "$key_text" | sha256sum | cut -c1-12)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/quendrel
out="$cache/$target-sdl$sdl_version-$key"

if [ -f "$out/complete" ]; then
  echo "$out"
  exit 0
fi

say "building into $out"
say "versions: $key_text"
mkdir -p "$cache"
work=$(mktemp -d "$cache/.build-$target-XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
mkdir -p "$prefix/include" "$prefix/lib"

# ---- the source packages, through a private apt configuration ------------------------
apt_dir="$work/apt"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
: >"$apt_dir/sources.list"

# One-line entries: "deb [options] URI SUITE COMPONENT..." becomes the same with deb-src.
to_src_lines() {
  sed -n -E 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$1"
}
# deb822 entries: a stanza whose Types has deb gets Types: deb-src; disabled ones are left out.
to_src_stanzas() {
  awk '
    function flush() {
      if (stanza != "" && types ~ /(^|[[:space:]])deb([[:space:]]|$)/ && enabled != "no")
        printf "%s\n", stanza
      stanza = ""; types = ""; enabled = ""
    }
    /^[[:space:]]*#/ { next }
    /^[[:space:]]*$/ { flush(); next }
    /^Types:/ { types = $0; sub(/^Types:/, "", types); stanza = stanza "Types: deb-src\n"; next }
    /^Enabled:/ { enabled = tolower($2) }
    { stanza = stanza $0 "\n" }
    END { flush() }
  ' "$1"
}

n=0
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  to_src_lines "$f" >>"$apt_dir/sources.list"
done
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  n=$((n + 1))
  to_src_stanzas "$f" >"$apt_dir/sources.list.d/$n.sources"
done

apt_options=(
  -o "Dir::Etc::sourcelist=$apt_dir/sources.list"
  -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "APT::Sandbox::User=$(id -un)"
  -o "Debug::NoLocking=1"
)
say "reading the source indexes"
apt-get "${apt_options[@]}" -qq update >"$work/apt-update.log" 2>&1 ||
  { cat "$work/apt-update.log" >&2; fail "apt-get update of the source entries failed"; }

# The source of the installed version; when the archive no longer serves that one (a point
# release replaced it), the newest source of the same upstream release that it does serve,
# said out loud.
source_candidates() {  # SOURCE
  local wanted=${version[$1]}
  echo "$wanted"
  apt-cache "${apt_options[@]}" showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' |
    while read -r v; do
      [ "$v" != "$wanted" ] && [ "${v%-*}" = "${wanted%-*}" ] && echo "$v"
    done | sort -u | sort -r -V
}

src="$work/src"
mkdir -p "$src"
for entry in "${libraries[@]}"; do
  read -r source _ <<<"$entry"
  got=""
  while read -r v; do
    if (cd "$src" && apt-get "${apt_options[@]}" -qq source "$source=$v") >>"$work/source-$source.log" 2>&1; then
      got=$v
      break
    fi
  done < <(source_candidates "$source")
  [ -n "$got" ] || { cat "$work/source-$source.log" >&2; fail "the archive serves no source of $source ${version[$source]%-*}"; }
  [ "$got" = "${version[$source]}" ] || say "$source ${version[$source]} is no longer served; building $got of the same release"
  say "source $source $got"
  echo "$source $got" >>"$work/built-versions"
done

# The folder dpkg-source unpacked a source package into.
unpacked() {
  local upstream=${version[$1]#*:}
  upstream=${upstream%-*}
  local dir
  dir=$(find "$src" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -n1)
  [ -n "$dir" ] || fail "no unpacked source of $1 ($upstream)"
  echo "$dir"
}

# Each library's copyright lines and licences as its source package gives them, kept beside
# the libraries for the notices that go out with the programs linked with them
# (scripts/third-party-notices.sh).
for entry in "${libraries[@]}"; do
  read -r source _ <<<"$entry"
  mkdir -p "$prefix/share/doc/$source"
  cp "$(unpacked "$source")/debian/copyright" "$prefix/share/doc/$source/copyright" ||
    fail "the source of $source has no debian/copyright"
done

# ---- the compilers -------------------------------------------------------------------
cmake_common=(
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_PREFIX_PATH="$prefix"
  -DCMAKE_FIND_ROOT_PATH="$prefix"
  -DBUILD_SHARED_LIBS=OFF
  -DBUILD_TESTING=OFF
)
case "$target" in
  windows)
    configure() { cmake -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" "$@"; }
    ;;
  web)
    command -v emcmake >/dev/null || fail "emcmake is missing (scripts/deps.sh installs emscripten)"
    # Debian's emscripten finds its JavaScript modules (acorn) where Debian puts them.
    export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
    configure() { emcmake cmake "$@"; }
    ;;
esac

build_cmake() {  # NAME SOURCE_DIR [CMAKE OPTIONS...]
  local name=$1 dir=$2
  shift 2
  say "building $name"
  {
    configure -S "$dir" -B "$work/build-$name" "${cmake_common[@]}" "$@" &&
      cmake --build "$work/build-$name" -j "$jobs" &&
      cmake --install "$work/build-$name"
  } >"$work/build-$name.log" 2>&1 || { tail -n 40 "$work/build-$name.log" >&2; fail "$name did not build"; }
}

# zlib's CMake builds a shared and a static library side by side and wants the Windows
# resource file, which Debian's source leaves out outside mingw; so for Windows only the
# static library is built and installed under the name the others look for, and for the
# web zlib's own configure script builds it.
zlib_dir=$(unpacked zlib)
say "building zlib"
case "$target" in
  windows)
    {
      configure -S "$zlib_dir" -B "$work/build-zlib" "${cmake_common[@]}" &&
        cmake --build "$work/build-zlib" -j "$jobs" --target zlibstatic
    } >"$work/build-zlib.log" 2>&1 || { tail -n 40 "$work/build-zlib.log" >&2; fail "zlib did not build"; }
    cp "$zlib_dir/zlib.h" "$work/build-zlib/zconf.h" "$prefix/include/"
    cp "$work/build-zlib/libzlibstatic.a" "$prefix/lib/libz.a"
    ;;
  web)
    {
      cd "$zlib_dir" &&
        emconfigure ./configure --static --prefix="$prefix" &&
        emmake make -j "$jobs" libz.a &&
        cp zlib.h zconf.h "$prefix/include/" && cp libz.a "$prefix/lib/" && cd "$root"
    } >"$work/build-zlib.log" 2>&1 || { tail -n 40 "$work/build-zlib.log" >&2; fail "zlib did not build"; }
    ;;
esac
# libpng's pkg-config file asks for zlib's.
zlib_upstream=${version[zlib]#*:}
zlib_upstream=${zlib_upstream%%.dfsg*}
mkdir -p "$prefix/lib/pkgconfig"
cat >"$prefix/lib/pkgconfig/zlib.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: zlib
Description: zlib compression library
Version: $zlib_upstream
Libs: -L\${libdir} -lz
Cflags: -I\${includedir}
EOF
zlib_options=(-DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a")

png_options=(-DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON)
[ "$target" = web ] && png_options+=(-DPNG_HARDWARE_OPTIMIZATIONS=OFF)
build_cmake libpng "$(unpacked libpng1.6)" "${zlib_options[@]}" "${png_options[@]}"

ogg_options=(-DINSTALL_DOCS=OFF)
# CMake cannot read type sizes out of emscripten's output; wasm32's are these.
if [ "$target" = web ]; then
  for size in INT16_SIZE=2 UINT16_SIZE=2 INT32_SIZE=4 UINT32_SIZE=4 INT64_SIZE=8; do
    ogg_options+=(-DHAVE_${size%=*}=TRUE -D$size)
  done
fi
build_cmake libogg "$(unpacked libogg)" "${ogg_options[@]}"
build_cmake libvorbis "$(unpacked libvorbis)" \
  -DOGG_INCLUDE_DIR="$prefix/include" -DOGG_LIBRARY="$prefix/lib/libogg.a"

sdl_options=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF)
# The page is served without cross-origin isolation, so the web build has no threads.
[ "$target" = web ] && sdl_options+=(-DSDL_THREADS=OFF -DSDL_PTHREADS=OFF)
build_cmake SDL2 "$(unpacked libsdl2)" "${sdl_options[@]}"

# ---- into the cache ------------------------------------------------------------------
# pkg-config files and CMake packages name the folder they were built in; they are made to
# name the cache folder instead, where the libraries stay.
grep -rlF "$prefix" "$prefix" 2>/dev/null | while read -r f; do
  case "$f" in *.a) continue ;; esac
  sed -i "s|$prefix|$out|g" "$f"
done
{ echo "$key_text"; cat "$work/built-versions"; } >"$prefix/versions"
rm -rf "$out"
mv "$prefix" "$out"
touch "$out/complete"
say "done"
echo "$out"
