#!/usr/bin/env bash
# scripts/third-party-notices.sh TARGET PREFIX   (TARGET: windows or web)
#
# Writes THIRD-PARTY-NOTICES.txt to standard output (CRLF line endings for Windows): the copyright lines and licence texts of
# every library linked into the game built for TARGET, as their Debian source packages give
# them (debian/copyright). The libraries of scripts/cross-deps.sh are read from PREFIX, which
# keeps each source's copyright file beside the libraries built from it; the runtime that the
# compiler links in from the copyright file its Debian package installed. A library update
# brings its own notice.
set -euo pipefail
target=${1:?usage: third-party-notices.sh windows|web PREFIX}
prefix=${2:?usage: third-party-notices.sh windows|web PREFIX}
fail() { echo "third-party-notices: $*" >&2; exit 1; }
[ -f "$prefix/versions" ] || fail "$prefix holds no libraries of scripts/cross-deps.sh"

# The licence of a DEP-5 copyright file's stanza for PATTERN (its first Files: line).
licence_of() {  # FILE PATTERN
  awk -v files="$2" '
    /^Files:/ { this = $0; sub(/^Files:[[:space:]]*/, "", this); found = (this == files); next }
    found && /^License:/ { sub(/^License:[[:space:]]*/, ""); print; exit }
    /^$/ { found = 0 }
  ' "$1"
}

# The upstream release in a Debian version: no epoch, no Debian revision, no repacking mark.
upstream() {
  local v=${1#*:}
  v=${v%-*}
  v=${v%%[+.~]dfsg*}
  echo "$v"
}

# Each entry: name, version, where it comes from, licence, copyright file.
names=() versions=() origins=() licences=() files=()
add() {
  [ -f "$5" ] || fail "no copyright file $5 for $1"
  [ -n "$4" ] || fail "no licence found for $1 in $5"
  names+=("$1") versions+=("$2") origins+=("$3") licences+=("$4") files+=("$5")
}

while read -r source version; do
  case "$source" in
    libsdl2) name=SDL2 ;;
    libpng1.6) name=libpng ;;
    *) name=$source ;;
  esac
  file=$prefix/share/doc/$source/copyright
  add "$name" "$(upstream "$version")" "Debian source package $source $version" \
    "$(licence_of "$file" '*' 2>/dev/null || true)" "$file"
done < <(sed -n '2,$p' "$prefix/versions")
[ ${#names[@]} -ge 5 ] || fail "$prefix/versions lists ${#names[@]} libraries, not the five of scripts/cross-deps.sh"

package_version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || fail "$1 is not installed"; }
package_source() { dpkg-query -W -f='${source:Package}' "$1" 2>/dev/null || fail "$1 is not installed"; }
case "$target" in
  windows)
    # -static links mingw-w64's C runtime and POSIX threads, and GCC's C++ library and
    # support routines, into the program.
    crt=mingw-w64-x86-64-dev
    file=/usr/share/doc/$crt/copyright
    add "mingw-w64 runtime (C runtime and winpthreads)" "$(upstream "$(package_version $crt)")" \
      "Debian source package $(package_source $crt) $(package_version $crt)" \
      "$(licence_of "$file" 'mingw-w64-crt/crt/*') (C runtime); $(licence_of "$file" 'mingw-w64-libraries/winpthreads/*') (winpthreads)" \
      "$file"
    gcc=g++-mingw-w64-x86-64-posix
    add "GCC runtime (libstdc++, libgcc)" "$(upstream "$(package_version $gcc)")" \
      "Debian source package $(package_source $gcc) $(package_version $gcc)" \
      "GPL-3+ with the GCC Runtime Library Exception" "/usr/share/doc/$gcc/copyright"
    program="quendrel.exe, the game for Windows,"
    ;;
  web)
    # emscripten links its C and C++ libraries (musl, libc++, libc++abi, compiler-rt) and
    # its own JavaScript runtime into the page's program.
    add "emscripten runtime (musl libc, libc++, libc++abi, compiler-rt, JavaScript support)" \
      "$(upstream "$(package_version emscripten)")" \
      "Debian source package $(package_source emscripten) $(package_version emscripten)" \
      "Expat (emscripten, musl libc); Apache-2.0 with LLVM exception (libc++, libc++abi, compiler-rt)" \
      /usr/share/doc/emscripten/copyright
    program="quendrel.js and quendrel.wasm, the game for the web browser,"
    ;;
  *) fail "usage: third-party-notices.sh windows|web PREFIX" ;;
esac

rule() { printf '%*s\n' 78 '' | tr ' ' "$1"; }
notices() {
  echo "Varnhold: Quendrel - third-party notices"
  rule =
  echo
  echo "$program"
  echo "has these libraries linked into it. Each one's copyright lines and licence follow, as"
  echo "its Debian source package gives them (debian/copyright, in the machine-readable format:"
  echo "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/)."
  echo
  for i in "${!names[@]}"; do
    echo "  ${names[$i]} ${versions[$i]}: ${licences[$i]}"
  done
  for i in "${!names[@]}"; do
    echo
    echo
    rule -
    echo "${names[$i]} ${versions[$i]}"
    echo "Licence: ${licences[$i]}"
    echo "From: ${origins[$i]}"
    rule -
    echo
    cat "${files[$i]}"
  done
}

# A text file for Windows has CRLF line endings, as Notepad wants them.
if [ "$target" = windows ]; then
  notices | sed 's/\r*$/\r/'
else
  notices
fi
