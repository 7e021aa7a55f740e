// Where the game puts things on its 256 x 224 screens, in picture pixels. The skull's fall
// is fixed by the game; the board is drawn around it.
#pragma once

namespace board {

inline constexpr int width = 256;
inline constexpr int height = 224;

// A peg stands under each bounce: its top row at topY, centred under the skull's centre.
struct Peg {
  double skullX;  // the skull's centre at the bounce
  int topY;
};
inline constexpr Peg pegs[] = {{129.0, 61}, {102.5, 83}, {155.5, 83}, {71.0, 119}, {187.0, 119}};

// The skull's centre when it is dropped.
inline constexpr double startX = 129.0;

// The cups strip is drawn with its top-left corner at (9, 147); the cups' centres are
// columns of the strip, their feet on the floor. The outer two stand between the ring's
// centre (x 41 and 217 of the board) and the skull's landing x (35 and 223), so that the
// ring frames them evenly and the skull still falls inside.
inline constexpr int cupsX = 9;
inline constexpr int cupsY = 147;
inline constexpr int cupsWidth = 236;
inline constexpr int cupsHeight = 32;
inline constexpr double cupCentres[] = {31.0, 96.5, 143.5, 209.0};
inline constexpr int floorY = 179;

// The selection ring, drawn round the chosen cup with its top-left corner at one of ringXs
// and at ringY.
inline constexpr int ringWidth = 42;
inline constexpr int ringHeight = 40;
inline constexpr int ringXs[] = {20, 84, 132, 196};
inline constexpr int ringY = 140;

// The two panels under the floor, the credits and the key hint, share their rows.
inline constexpr int panelY = 198;
inline constexpr int panelHeight = 24;

// The credits are drawn from here to the right; their label, shadow and all, ends five
// pixels before, a word's space clear of the digits' gold.
inline constexpr int creditsX = 52;
inline constexpr int creditsY = 206;

// The results' numbers start at x 154 on these rows; their labels end before labelsRight.
inline constexpr int resultRows[] = {45, 75, 105, 135};
inline constexpr int labelsRight = 149;

}  // namespace board
