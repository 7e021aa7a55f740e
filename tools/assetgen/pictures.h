// The game's pictures, each drawn from nothing on a canvas of its final size.
#pragma once

#include "canvas.h"

// The three screens, 256 x 224, opaque.
Canvas DrawTitleScreen();
Canvas DrawBoard();
Canvas DrawResultsScreen();

// Sprites on the mask colour.
Canvas DrawSkull();   // 16 x 16, centred on (8, 8)
Canvas DrawCups();    // the four cups on one strip
Canvas DrawRing();    // the glow around the chosen cup
Canvas DrawGlare();   // three 7 x 7 cells, a dot growing into a star
Canvas DrawDigits();  // eleven 7 x 8 cells: 0 to 9, then %

// The game's icon, `size` pixels square, at each of iconSizes; the mask colour marks what
// is transparent. The 64-pixel one is the window's.
inline constexpr int iconSizes[] = {16, 24, 32, 48, 64, 128, 256};
// The sizes a Linux desktop installs and the X11 window carries (24 is Windows' alone).
inline constexpr int desktopIconSizes[] = {16, 32, 48, 64, 128, 256};
Canvas DrawIcon(int size);
