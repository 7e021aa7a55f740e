#!/usr/bin/env bash
# scripts/deps.sh on machines it is told about: which packages it wants for playing and
# which for testing, what it does as root, and what it says where it may not install.
# dpkg-query, id, sudo and apt-get are stand-ins on PATH; the stand-in apt-get only writes
# down how it was called.
# Usage: test_deps.sh DEPS_SH
set -euo pipefail
deps=$(cd "$(dirname "${1:?usage: test_deps.sh DEPS_SH}")" && pwd)/$(basename "$1")
t=$(mktemp -d "${TMPDIR:-/tmp}/quendrel-deps.XXXXXX")
trap 'rm -rf "$t"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A machine: INSTALLED (the packages dpkg knows, one a line), the user's id, whether sudo
# exists and may be used without a password.
machine() {  # NAME UID SUDO(none|password|free)
  local bin=$t/$1/bin
  mkdir -p "$bin"
  for tool in grep cat env; do ln -sf "$(command -v $tool)" "$bin/$tool"; done
  : >"$t/$1/installed"
  cat >"$bin/dpkg-query" <<EOS
#!$BASH
grep -qxF "\${@: -1}" "$t/$1/installed" && printf 'install ok installed' || exit 1
EOS
  cat >"$bin/id" <<EOS
#!$BASH
case "\$1" in -u) echo $2 ;; -un) [ $2 = 0 ] && echo root || echo player ;; esac
EOS
  cat >"$bin/apt-get" <<EOS
#!$BASH
echo "apt-get \$*" >>"$t/$1/apt-calls"
EOS
  case "$3" in
    free) printf '#!%s\n[ "$1" = -n ] && [ "$2" = true ] && exit 0\n"$@"\n' "$BASH" >"$bin/sudo" ;;
    password) printf '#!%s\nexit 1\n' "$BASH" >"$bin/sudo" ;;
  esac
  chmod +x "$bin"/*
}
run_deps() {  # NAME SET: status in $status, output in $t/NAME/out and err
  status=0
  PATH=$t/$1/bin "$BASH" "$deps" "$2" </dev/null >"$t/$1/out" 2>"$t/$1/err" || status=$?
}

# ---- The two sets ----------------------------------------------------------------------------
machine bare 0 none
run_deps bare play
[ "$status" -eq 0 ] || fail "as root, deps.sh play ended with status $status: $(cat "$t/bare/err")"
play=$(grep ' install ' "$t/bare/apt-calls") || fail "as root, deps.sh play did not install: $(cat "$t/bare/apt-calls")"
for needed in build-essential cmake pkg-config libsdl2-dev libpng-dev zlib1g-dev libogg-dev \
  libvorbis-dev libebur128-dev dpkg-dev; do
  grep -qw -- "$needed" <<<"$play" || fail "the play set lacks $needed: $play"
done
for laboratory in clang libgtest-dev libbenchmark-dev xvfb imagemagick wine wine64 emscripten \
  chromium firefox-esr g++-mingw-w64-x86-64-posix weston pulseaudio lintian crossbuild-essential-arm64 qemu-user nodejs npm; do
  grep -qw -- "$laboratory" <<<"$play" && fail "the play set installs $laboratory, which only the tests need"
done
rm -f "$t/bare/apt-calls"
run_deps bare test
[ "$status" -eq 0 ] || fail "as root, deps.sh test ended with status $status: $(cat "$t/bare/err")"
everything=$(grep ' install ' "$t/bare/apt-calls")
for needed in libsdl2-dev libebur128-dev libgtest-dev xvfb wine emscripten chromium firefox-esr \
  g++-mingw-w64-x86-64-posix lintian crossbuild-essential-arm64 qemu-user nodejs npm; do
  grep -qw -- "$needed" <<<"$everything" || fail "the test set lacks $needed"
done
echo "deps: play installs $(wc -w <<<"${play#*--no-install-recommends}") packages, test $(wc -w <<<"${everything#*--no-install-recommends}")"

# Only what is missing; nothing at all when nothing is.
machine most 0 none
printf '%s\n' build-essential cmake pkg-config libsdl2-dev libpng-dev zlib1g-dev libogg-dev \
  libvorbis-dev libdecor-0-plugin-1-cairo dpkg-dev file >"$t/most/installed"
run_deps most play
[ "$(grep ' install ' "$t/most/apt-calls" | sed 's/.*--no-install-recommends //')" = libebur128-dev ] ||
  fail "with one package missing, deps.sh installs: $(cat "$t/most/apt-calls")"
echo libebur128-dev >>"$t/most/installed"
rm -f "$t/most/apt-calls"
run_deps most play
[ "$status" -eq 0 ] && [ ! -e "$t/most/apt-calls" ] && [ ! -s "$t/most/out" ] ||
  fail "with nothing missing, deps.sh said '$(cat "$t/most/out")' and called: $(cat "$t/most/apt-calls" 2>/dev/null)"
echo "deps: only what is missing, and nothing when nothing is"

# ---- Without root -----------------------------------------------------------------------------
# sudo without a password: through sudo.
machine trusted 1000 free
run_deps trusted play
grep -q ' install ' "$t/trusted/apt-calls" 2>/dev/null || fail "with sudo, deps.sh installed nothing: $(cat "$t/trusted/err")"

# No sudo, or one that wants a password no one can type: nothing installed, said plainly, and
# the one command to run.
for case in "nosudo 1000 none" "locked 1000 password"; do
  read -r name uid sudo <<<"$case"
  machine "$name" "$uid" "$sudo"
  run_deps "$name" play
  [ "$status" -ne 0 ] || fail "$name: deps.sh ended with status 0 having installed nothing"
  [ ! -e "$t/$name/apt-calls" ] || fail "$name: deps.sh called apt-get: $(cat "$t/$name/apt-calls")"
  grep -q 'nothing was installed' "$t/$name/err" || fail "$name: deps.sh does not say that nothing was installed: $(cat "$t/$name/err")"
  grep -q 'installing' "$t/$name/out" "$t/$name/err" && fail "$name: deps.sh says it is installing: $(cat "$t/$name/out" "$t/$name/err")"
  commands=$(grep -c 'apt-get install' "$t/$name/err" || true)
  [ "$commands" -eq 1 ] || fail "$name: $commands commands printed, not one: $(cat "$t/$name/err")"
  command=$(grep 'apt-get install' "$t/$name/err")
  for needed in libsdl2-dev libebur128-dev; do
    grep -qw -- "$needed" <<<"$command" || fail "$name: the printed command lacks $needed: $command"
  done
  case "$sudo" in
    none) grep -q "^ *su -c 'apt-get install" <<<"$command" || fail "$name: the command is not for su: $command" ;;
    password) grep -q '^ *sudo apt-get install' <<<"$command" || fail "$name: the command is not for sudo: $command" ;;
  esac
  echo "deps: $name: '$command'"
done
echo "deps: both sets, as root, through sudo and without either"
