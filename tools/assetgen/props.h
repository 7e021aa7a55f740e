// The things the pictures are furnished with: stone walls, torches, coins, goblets, pegs,
// panels and the great skull. Every picture draws them the same way, so the three screens
// and the sprites read as one game.
#pragma once

#include <cstdint>

#include "canvas.h"

// A rectangle with its corners rounded off by radius pixels.
void RoundedRect(Shape& shape, int x, int y, int width, int height, int radius);
// A row of pixels centred on centre (a whole or a half pixel), half pixels to either side;
// with a half-pixel centre the row takes the middle pixel too.
void SpanAround(Shape& shape, int y, double centre, int half);

// Dressed stone blocks in running bond, one-pixel mortar between them.
void DrawStoneWall(Canvas& canvas, int x, int y, int width, int height, int blockWidth,
                   int blockHeight, const Material& stone, uint32_t seed);
// Torchlight on stone, warm and falling off by the palette's steps: stone colours within
// radius lift by one step towards the ember and the flame, within about two thirds of it by
// two, within two fifths by three, and nearest the flame by four. Other colours stay as
// they are.
void LightAround(Canvas& canvas, int cx, int cy, int radius);
// A torch in a brass sconce centred on x: the bowl at rows y - 2 to y + 2, the flame above
// it and the bracket below.
void DrawTorch(Canvas& canvas, int x, int y);

// A coin standing to face the viewer, 7 x 7, its shine at (x + 3, y + 1).
void DrawCoinStanding(Canvas& canvas, int x, int y);
// A cut gem, 5 x 5, with its spark at (x + 2, y + 1).
void DrawGem(Canvas& canvas, int x, int y, const Material& stone);
// A heap of coins on the ground line baseY, spreading halfWidth to either side of cx and
// rising height pixels in the middle.
void DrawCoinHeap(Canvas& canvas, int cx, int baseY, int halfWidth, int height, uint32_t seed);

// A brass goblet centred on centre (a whole or a half pixel), 29 rows high from row top
// with its outline; the lip is at top + 2.
void DrawGoblet(Canvas& canvas, double centre, int top);
// A brass peg whose top row is topY, centred on centre.
void DrawPeg(Canvas& canvas, double centre, int topY);
// An open chest brimming with coins, centred on cx, standing on baseY.
void DrawChest(Canvas& canvas, int cx, int baseY);
// A dark slate panel in a brass frame; numbers and labels go on the slate.
void DrawPanel(Canvas& canvas, int x, int y, int width, int height);
// A long bone from one end to the other, knobbed at both.
void DrawBone(Canvas& canvas, double x0, double y0, double x1, double y1);
// The great skull with ember eyes, centred on cx (between two pixel columns), its crown at top.
void DrawGreatSkull(Canvas& canvas, int cx, int top);
