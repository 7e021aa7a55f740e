// The game's icon, drawn by the asset generator and compiled into the program.
#pragma once

inline constexpr int gameIconSize = 64;

// RGBA, rows top to bottom; fully transparent around the skull.
extern const unsigned char gameIconPixels[64 * 64 * 4];
