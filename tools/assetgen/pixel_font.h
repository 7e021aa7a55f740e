// The game's own lettering: a 5 x 7 text face, a 7 x 9 display face for titles, and the
// 7 x 8 gold digits the game draws its numbers with.
#pragma once

#include <string_view>

#include "canvas.h"

inline constexpr int textHeight = 7;
inline constexpr int textAdvance = 6;  // five columns and a gap

// Width of a line of text face lettering, without the shadow.
int TextWidth(std::string_view text);
// A line of the text face with its top-left at (x, y) and a shadow one pixel below and to
// the right of it. Letters are upper case; unknown characters are a logic error.
void DrawText(Canvas& canvas, int x, int y, std::string_view text, Colour face, Colour shadow);
// The same, its letters ending just before x (the shadow on x), or centred on centreX.
void DrawTextRight(Canvas& canvas, int x, int y, std::string_view text, Colour face,
                   Colour shadow);
void DrawTextCentred(Canvas& canvas, int centreX, int y, std::string_view text, Colour face,
                     Colour shadow);

// Display lettering: each 7 x 9 glyph blown up by scale, letters spaced by gap pixels.
int TitleWidth(std::string_view text, int scale, int gap);
// Lettering in metal: the upper half of each letter in one material and the lower half in
// another, bevelled, its top corners catching the light, outlined in ink and casting a
// shadow down and to the right.
void DrawTitle(Canvas& canvas, int x, int y, std::string_view text, int scale, int gap,
               const Material& upper, const Material& lower, Colour shadow);

// The digit cell for '0' to '9' and '%': 7 x 8, a 6 x 7 gold face with an ink shadow, on
// the mask.
inline constexpr int digitCellWidth = 7;
inline constexpr int digitCellHeight = 8;
void DrawDigitCell(Canvas& canvas, int x, int y, char digit);
