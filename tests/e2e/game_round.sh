# A whole game played at the game's window, whatever desktop shows it: the title, the board
# with 1000 credits, one round (100 paid, then 900 after a loss or 1290 after a win), the
# results of that round, the title again and Esc, which ends the game with status 0. The
# numbers are read off the screen, character by character, against the digit strip.
# Source it after lib.sh with gfx (the game's pictures) and t (a folder for pictures) set;
# the desktop's test may define, where the one here (the client area of $window) does not suit it,
#   look           the 512 x 448 picture at the frame's origin into $picture
# and, where lib.sh's (keys sent to $window) do not suit it,
#   press KEY      a key to the game (an xdotool key name)
#   press_closing KEY   the same, for a key whose press may close the window
# and then calls play_a_game. The game's pid is e2e_game_pid.

# ---- What each screen should show, in the frame's own pixels (512 x 448 from the origin) --
sprite() { convert "$gfx/$1.png" -alpha set -transparent '#ff00ff' -sample 200% "$t/$1-2x.png"; }
convert "$gfx/title.png" -alpha off -fill black -opaque '#ff00ff' -sample 200% "$t/title-2x.png"
convert "$gfx/play.png" -alpha off -sample 200% "$t/play-2x.png"
convert "$gfx/end.png" -alpha off -sample 200% "$t/end-2x.png"
sprite cups
sprite ring
ring_x=(40 168 264 392)
for cup in 0 1 2 3; do
  convert "$t/play-2x.png" "$t/cups-2x.png" -geometry +18+294 -composite \
    "$t/ring-2x.png" -geometry "+${ring_x[cup]}+280" -composite -alpha off "$t/board-$cup.png"
done
[ "$(identify -format '%w %h' "$t/title-2x.png")" = "512 448" ] || e2e_fail "title.png is not 256 x 224"

# The digit strip: cells 0 to 9 and then %, 7 x 8 each, shown as 14 x 16 every 16 pixels.
glyphs="0123456789%"
for ((c = 0; c < 11; c++)); do
  convert "$gfx/font.png" -alpha set -transparent '#ff00ff' -crop "7x8+$((7 * c))+0" +repage \
    -sample 200% "$t/glyph-$c.png"
done

# A number of up to six characters at (X, Y) over BACKGROUND: a grid whose row r holds the
# twelve things character r can look like, the eleven glyphs and then nothing at all.
number_cells=6
make_candidates() {
  local background=$1 x=$2 y=$3 out=$4 r c cell rows=()
  for ((r = 0; r < number_cells; r++)); do
    cell=(\( "$background" -crop "16x16+$((x + 16 * r))+$y" +repage \))
    rows+=(\()
    for ((c = 0; c < 11; c++)); do rows+=(\( "${cell[@]}" "$t/glyph-$c.png" -composite \)); done
    rows+=("${cell[@]}" +append \))
  done
  convert "${rows[@]}" -append -alpha off "$out"
}

# read_number PICTURE X Y CANDIDATES: prints the characters shown at (X, Y), "?" for a cell
# that matches nothing; the number ends at the first empty cell.
read_number() {
  local picture=$1 x=$2 y=$3 candidates=$4 r args=()
  for ((r = 0; r < number_cells; r++)); do
    args+=(\( "$picture" -crop "16x16+$((x + 16 * r))+$y" +repage -duplicate 11 +append \))
  done
  convert "$candidates" \( "${args[@]}" -append \) -compose difference -composite \
    -fill white +opaque black -colorspace gray -scale "12x${number_cells}!" -depth 16 txt:- |
    awk -v glyphs="$glyphs" '
      /^[0-9]+,[0-9]+:/ {
        split($1, at, /[,:]/)
        value = $2; gsub(/[()]/, "", value); split(value, v, ",")
        differing[at[2], at[1]] = v[1] / 65535 * 256
      }
      END {
        text = ""
        for (r = 0; r < '"$number_cells"'; r++) {
          best = -1
          for (c = 0; c < 12; c++) if (differing[r, c] < 0.5) best = c
          if (best == 11) break
          text = text (best < 0 ? "?" : substr(glyphs, best + 1, 1))
        }
        print text
      }'
}

make_candidates "$t/play-2x.png" 104 412 "$t/credits-cells.png"
results_rows=(90 150 210 270)
for row in "${results_rows[@]}"; do make_candidates "$t/end-2x.png" 308 "$row" "$t/results-$row-cells.png"; done

picture=$t/picture.png

# differing IMAGE EXPECTED [RECTANGLE...]: pixels that differ outside the rectangles.
differing() {
  local image=$1 expected=$2 masks=()
  shift 2
  local rectangle
  for rectangle in "$@"; do masks+=(-draw "rectangle $rectangle"); done
  local count
  convert "$image" -fill black "${masks[@]}" "$t/masked-image.png"
  convert "$expected" -fill black "${masks[@]}" "$t/masked-expected.png"
  count=$(compare -metric AE "$t/masked-image.png" "$t/masked-expected.png" null: 2>&1) || true
  echo "${count%% *}"
}
shows() { [ "$(differing "$@")" = 0 ]; }

# The look of a desktop whose window's client area holds the frame at its own size: the
# 512 x 448 picture at (64, 16) of it. A test whose frame lies elsewhere defines its own after
# sourcing this.
look() {
  e2e_screenshot "$t/shot.png"
  local cx cy
  read -r cx cy _ _ < <(e2e_client_geometry "$window")
  convert "$t/shot.png" -crop "512x448+$((cx + 64))+$((cy + 16))" +repage "$picture"
}

# Glints may sparkle over the six spots of the title and the treasure band of the results.
title_glints=()
for spot in "200 396" "90 396" "160 328" "278 280" "200 168" "56 182"; do
  read -r gx gy <<<"$spot"
  title_glints+=("$((gx - 8)),$((gy - 8)) $((gx + 7)),$((gy + 7))")
done
results_glints="192,334 319,397"
credits_row="104,412 $((104 + 16 * number_cells - 1)),427"
results_numbers=()
for row in "${results_rows[@]}"; do results_numbers+=("308,$row $((308 + 16 * number_cells - 1)),$((row + 15))"); done

# client_size "W x H": whether the game's window (kept in `window`, with its client area in
# cx, cy, cw and ch) is W x H.
client_size() {
  local id
  id=$(e2e_game_window) && [ -n "$id" ] || return 1
  window=$id
  read -r cx cy cw ch < <(e2e_client_geometry "$window")
  [ "$cw x $ch" = "$1" ]
}

title_shown() { look && shows "$picture" "$t/title-2x.png" "${title_glints[@]}"; }
board_shown() { look && shows "$picture" "$t/board-$1.png" "$credits_row"; }
results_shown() { look && shows "$picture" "$t/end-2x.png" "$results_glints" "${results_numbers[@]}"; }
credits() { read_number "$picture" 104 412 "$t/credits-cells.png"; }

# open_board RETRIES: Space on the title, until the board shows with the ring on the first
# cup. A Space that the game takes in after the title's own read of it in a frame is used up
# by the frame's later read in HandleKeys, without effect: the game's rule on every screen.
# Natively that needs a press to land within microseconds of a frame's work; under Wine,
# whose keys reach SDL's message pump only at a later query of the frame as often as not, it
# can happen to a press now and then. So, while the title still shows two seconds after a
# press, the Space is typed again, up to RETRIES times (2 at most: more would hide presses
# that are lost): a press used up that way is gone, it never turns up later to drop a skull.
# Nowhere else is a key typed again.
open_board() {
  local retries=$1 attempt
  [ "$retries" -le 2 ] || e2e_fail "open_board: $retries retries, 2 at most"
  press space
  for ((attempt = 1; attempt <= retries; attempt++)); do
    e2e_within 2 board_shown 0 && break
    title_shown || break
    e2e_note "Space $attempt was used up by the frame's later read; typing it again"
    press space
  done
  e2e_wait_for 5 board_shown 0 ||
    e2e_fail "Space on the title does not show the board with the ring on the first cup: $(differing "$picture" "$t/board-0.png" "$credits_row") pixels differ"
}

# wait_settled: until the board shows no skull, the ring on the first cup, for half a second.
wait_settled() {
  e2e_wait_for 15 board_shown 0 || e2e_fail "the skull still shows 15 s after the drop"
  sleep 0.5
  board_shown 0 || e2e_fail "the board changed after the skull had gone"
}

play_a_game() {
  # ---- The title ------------------------------------------------------------------------------
  e2e_wait_for 10 title_shown ||
    e2e_fail "the title picture is not shown: $(differing "$picture" "$t/title-2x.png" "${title_glints[@]}") pixels differ"
  keep_step "$picture" 1-title
  e2e_note "the title is shown"

  # ---- The board ------------------------------------------------------------------------------
  local retries=0
  [ -z "${QUENDREL_E2E_WINE:-}" ] || retries=2
  open_board "$retries"
  keep_step "$picture" 2-board
  shown=$(credits)
  [ "$shown" = 1000 ] || e2e_fail "the board shows '$shown' credits at the start, not 1000"
  e2e_note "the board is shown with 1000 credits"

  # ---- A round --------------------------------------------------------------------------------
  press Return
  skull_falling() { look && ! shows "$picture" "$t/board-0.png" "$credits_row"; }
  e2e_wait_for 5 skull_falling || e2e_fail "Return on the board drops no skull"
  keep_step "$picture" 3-falling
  shown=$(credits)
  [ "$shown" = 900 ] || e2e_fail "the board shows '$shown' credits while the skull falls, not 900"
  e2e_note "the skull falls, 100 credits paid"

  # The cup cannot change while the skull falls: once the board has shown no skull for half a
  # second (it sinks into a cup for a few frames before the round is settled), one Right
  # moves the ring to the next cup.
  wait_settled
  press Right
  settled_cup=1
  e2e_wait_for 5 board_shown 1 ||
    e2e_fail "Right on the settled board does not move the ring to the second cup: $(differing "$picture" "$t/board-1.png" "$credits_row") pixels differ"
  keep_step "$picture" 4-landed
  shown=$(credits)
  case "$shown" in
    900) outcome=lost won=0 lost=1 rate="0%" ;;
    1290) outcome=won won=1 lost=0 rate="100%" ;;
    *) e2e_fail "the board shows '$shown' credits after the landing, neither 900 (lost) nor 1290 (won)" ;;
  esac
  e2e_note "the skull landed: round $outcome, $shown credits; Right then chose cup $settled_cup"

  # ---- The results ----------------------------------------------------------------------------
  press Escape
  e2e_wait_for 5 results_shown ||
    e2e_fail "Esc on the board does not show the results picture: $(differing "$picture" "$t/end-2x.png" "$results_glints" "${results_numbers[@]}") pixels differ"
  keep_step "$picture" 5-results
  expected=("$won" "$lost" "$shown" "$rate")
  labels=(won lost credits "win rate")
  for i in 0 1 2 3; do
    read=$(read_number "$picture" 308 "${results_rows[i]}" "$t/results-${results_rows[i]}-cells.png")
    [ "$read" = "${expected[i]}" ] ||
      e2e_fail "the results show '$read' for ${labels[i]} after one round $outcome, not ${expected[i]}"
  done
  e2e_note "the results show won $won, lost $lost, credits $shown, win rate $rate"

  # ---- Back to the title, and out -------------------------------------------------------------
  press space
  e2e_wait_for 5 title_shown ||
    e2e_fail "Space on the results does not bring back the title: $(differing "$picture" "$t/title-2x.png" "${title_glints[@]}") pixels differ"
  keep_step "$picture" 6-title-again
  e2e_note "the title is shown again"

  press_closing Escape
  e2e_wait_exit "$e2e_game_pid" 5
  [ "$e2e_status" -eq 0 ] || e2e_fail "exit status $e2e_status after Esc on the title"
  e2e_note "Esc on the title ended the game with exit status 0"
}
