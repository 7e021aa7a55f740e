#!/usr/bin/env bash
# The game's command line: --help prints the usage (no arguments, the controls, the folder
# where gfx/ and sfx/ are) and --version the version, each with status 0 and without asking
# for a display (DISPLAY names none that exists, so any try to open one would fail); any
# other argument gets one line on standard error and status 2, and no game.
# Usage: test_options.sh BIN (the game folder: quendrel, gfx/, sfx/)
source "$(dirname "$0")/lib.sh"

bin=$(cd "${1:?usage: test_options.sh BIN}" && pwd)
[ -x "$bin/quendrel" ] || e2e_fail "no game at $bin/quendrel"
version=$(awk '/^project\(quendrel VERSION/ { print $3 }' "$(dirname "$0")/../../CMakeLists.txt")
[ -n "$version" ] || e2e_fail "no version in CMakeLists.txt"

out=$e2e_tmp/out err=$e2e_tmp/err
# run ARG...: the game with these arguments from another folder, no display to be had, no
# sound; its status in $status.
run() {
  status=0
  (cd "$e2e_tmp" && DISPLAY=:999 WAYLAND_DISPLAY=none SDL_AUDIODRIVER=dummy timeout 10 "$bin/quendrel" "$@") \
    >"$out" 2>"$err" || status=$?
}

run --help
[ "$status" -eq 0 ] || e2e_fail "--help ended with status $status: $(cat "$err")"
[ ! -s "$err" ] || e2e_fail "--help wrote to standard error: $(cat "$err")"
for words in "Usage: quendrel" "takes no arguments" "Space" "Enter" "Left, Right" "Esc" "F1" "M            sound" \
  "gfx/" "sfx/" "$bin/"; do
  grep -qF -- "$words" "$out" || e2e_fail "--help does not say '$words': $(cat "$out")"
done
e2e_note "--help: the usage, the controls and $bin/ for gfx/ and sfx/, status 0"

run --version
[ "$status" -eq 0 ] && [ "$(cat "$out")" = "quendrel $version" ] && [ ! -s "$err" ] ||
  e2e_fail "--version: status $status, '$(cat "$out")' '$(cat "$err")', not 'quendrel $version'"
e2e_note "--version: quendrel $version, status 0"

# Refused: each with the words its one line must show. A control character in an argument
# is shown escaped, so the line stays one line, and so are bytes that are not UTF-8 (a
# Latin-1 name, a cut character, a terminal's command); UTF-8 is shown as it is.
refusals=(
  "-h|unknown option '-h'"
  "--helpme|unknown option '--helpme'"
  "--fullscreen|unknown option '--fullscreen'"
  "gfx|unexpected argument 'gfx'"
  "--help --version|unexpected argument '--version'"
  "--version extra|unexpected argument 'extra'"
  $'two\nlines|unexpected argument \'two\\x0alines\''
  $'caf\xe9|unexpected argument \'caf\\xe9\''
  $'cut\xc3|unexpected argument \'cut\\xc3\''
  $'\xc2\x9b2J|unexpected argument \'\\xc2\\x9b2J\''
  $'caf\xc3\xa9|unexpected argument \'caf\xc3\xa9\''
)
for refusal in "${refusals[@]}"; do
  IFS='|' read -r -d '' arguments words <<<"$refusal" || true
  words=${words%$'\n'}
  # One argument as it stands (bash's read may refuse bytes that are not UTF-8); several split
  # at the spaces.
  if [[ $arguments != *' '* ]]; then args=("$arguments"); else read -r -a args <<<"$arguments"; fi
  run "${args[@]}"
  [ "$status" -eq 2 ] || e2e_fail "'$arguments' ended with status $status, not 2: $(cat "$err")"
  [ ! -s "$out" ] || e2e_fail "'$arguments' wrote to standard output: $(cat "$out")"
  [ "$(wc -l <"$err")" -eq 1 ] && grep -qF -- "quendrel: $words" "$err" ||
    e2e_fail "'$arguments' did not get one line saying '$words': $(cat "$err")"
done
e2e_note "${#refusals[@]} other command lines refused in one line with status 2"

# Without arguments the game does start: here it finds no display, and says so.
run
[ "$status" -eq 1 ] && grep -q "^quendrel: cannot open a display" "$err" ||
  e2e_fail "without arguments and without a display: status $status, $(cat "$err")"
e2e_note "without arguments the game starts (and here finds no display)"
