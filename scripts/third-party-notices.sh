#!/usr/bin/env bash
# scripts/third-party-notices.sh TARGET PREFIX   (TARGET: windows or web)
#
# Writes THIRD-PARTY-NOTICES.txt to standard output (CRLF line endings for Windows): the
# copyright lines and licence texts of every library linked into the game built for TARGET,
# as their Debian source packages give them (debian/copyright), readable on any system: a
# licence that a copyright file leaves to a text Debian keeps in /usr/share/common-licenses
# is written out in full at the end, and each pointer there names that section instead. A
# library whose own licence Debian gives in an older wording (libpng) brings its licence as
# its header states it. The libraries of scripts/cross-deps.sh are read from PREFIX, which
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

# libpng's licence as the library's own header gives it: the PNG Reference Library License
# version 2 with its copyright lines, then version 1, which the older releases came under.
png_licence() {  # PNG_H
  awk '
    /COPYRIGHT NOTICE, DISCLAIMER, and LICENSE/ { inside = 1 }
    inside && /^ *\*\// { exit }
    inside { sub(/^ \* ?/, ""); print }
  ' "$1"
}

# Each entry: name, version, where it comes from, licence, copyright file, and the file of
# the licence in the library's own words, where Debian's wording is not the current one.
names=() versions=() origins=() licences=() files=() own=()
add() {
  [ -f "$5" ] || fail "no copyright file $5 for $1"
  [ -n "$4" ] || fail "no licence found for $1 in $5"
  names+=("$1") versions+=("$2") origins+=("$3") licences+=("$4") files+=("$5") own+=("${6:-}")
}

work=$(mktemp -d "${TMPDIR:-/tmp}/quendrel-notices.XXXXXX")
trap 'rm -rf "$work"' EXIT

while read -r source version; do
  file=$prefix/share/doc/$source/copyright
  licence=$(licence_of "$file" '*' 2>/dev/null || true)
  own_licence=
  case "$source" in
    libsdl2) name=SDL2 ;;
    libpng1.6)
      name=libpng
      own_licence=$work/libpng-licence
      png_licence "$prefix/include/png.h" >"$own_licence" 2>/dev/null || true
      grep -q '^PNG Reference Library License version 2$' "$own_licence" ||
        fail "$prefix/include/png.h states no PNG Reference Library License version 2"
      licence="libpng-2.0 (PNG Reference Library License version 2)"
      ;;
    *) name=$source ;;
  esac
  add "$name" "$(upstream "$version")" "Debian source package $source $version" "$licence" "$file" "$own_licence"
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
      "$(licence_of "$file" '*') (C runtime); $(licence_of "$file" 'mingw-w64-libraries/winpthreads/*') (winpthreads)" \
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

# The licence texts that the copyright files leave to Debian's own folder of them, each
# once, in the order they are first named: NAME FILE, the file resolved where Debian names
# the latest version of a licence by a link to it (GPL, LGPL).
common=/usr/share/common-licenses
licence_name='[A-Za-z0-9]+(-[0-9]+(\.[0-9]+)*)?'
texts=()
add_text() {
  local name=$1 text
  [ -f "$common/$name" ] || fail "a copyright file names $common/$name, which this system does not have"
  for text in "${texts[@]}"; do [ "${text%% *}" = "$name" ] && return; done
  texts+=("$name $(readlink -f "$common/$name")")
  [ -L "$common/$name" ] && add_text "$(basename "$(readlink -f "$common/$name")")"
  return 0
}
while read -r name; do add_text "$name"; done < <(
  cat "${files[@]}" | grep -oE "$common/$licence_name" | sed "s|^$common/||")

# A copyright file as a reader anywhere can use it: each pointer to Debian's folder of licences
# names the section at the end instead, and Debian's own changelog is named for what it is.
readable() {  # FILE
  perl -0pe '
    s{(?:\bthe\s+file\s+|\bthe\s+)?[`'"'"'"]?/usr/share/common-licenses/('"$licence_name"')['"'"'"]?(?:\s+file\b)?}{the section "$1" at the end of this file}g;
    s{\bOn Debian(?: GNU/Linux)? systems,?\s+the\b}{The}g;
    s{\bOn Debian(?: GNU/Linux)? systems,?\s+}{}g;
    s{\bchangelog\.Debian\.gz\b}{the Debian source package'"'"'s changelog}g;
  ' "$1"
}

rule() { printf '%*s\n' 78 '' | tr ' ' "$1"; }
section() {  # TITLE LINE...
  echo
  echo
  rule -
  printf '%s\n' "$@"
  rule -
  echo
}
notices() {
  echo "Varnhold: Quendrel - third-party notices"
  rule =
  echo
  echo "$program"
  echo "has these libraries linked into it. Each one's copyright lines and licence follow, as"
  echo "its Debian source package gives them (debian/copyright, in the machine-readable format:"
  echo "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/). The full texts of"
  echo "the licences they name but do not spell out are at the end of this file."
  echo
  for i in "${!names[@]}"; do
    echo "  ${names[$i]} ${versions[$i]}: ${licences[$i]}"
  done
  for i in "${!names[@]}"; do
    section "${names[$i]} ${versions[$i]}" "Licence: ${licences[$i]}" "From: ${origins[$i]}"
    if [ -n "${own[$i]}" ]; then
      echo "${names[$i]}'s licence, as the library itself states it:"
      echo
      cat "${own[$i]}"
      echo
      echo "The copyright file of its Debian source package:"
      echo
    fi
    readable "${files[$i]}"
  done
  for text in "${texts[@]}"; do
    local name=${text%% *} file=${text#* }
    if [ "$(basename "$file")" != "$name" ]; then
      section "$name" "The latest version of this licence: the section \"$(basename "$file")\"."
    else
      section "$name"
      cat "$file"
    fi
  done
}

# A text file for Windows has CRLF line endings, as Notepad wants them.
if [ "$target" = windows ]; then
  notices | sed 's/\r*$/\r/'
else
  notices
fi
