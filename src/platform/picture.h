// Decoded pictures: PNG decoding, masking, strips, and the Picture that handles refer to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// 8-bit RGBA pixels, rows top to bottom. hasAlpha tells whether the file itself gave
// an alpha channel (or a transparency chunk); a picture without one is stored opaque.
struct Pixels {
  int width = 0;
  int height = 0;
  bool hasAlpha = false;
  std::vector<uint8_t> rgba;  // width * height * 4
};

// Largest picture accepted, checked against the header before any pixel memory exists.
inline constexpr int maxPictureSide = 8192;

// Decodes a whole PNG from memory. On failure gives false and a short reason
// ("not a PNG file", "truncated", "too large: 9000 x 9000", ...); memory that runs out
// throws std::bad_alloc.
bool DecodePng(const uint8_t* data, size_t size, Pixels& out, std::string& error);

// For a picture without alpha: pixels of exactly (red, green, blue) get alpha 0 and take
// the truncated mean colour of their non-mask neighbours in the 3 x 3 block (black when
// there are none); all others get alpha 255. A picture with alpha is left as it is.
void MaskPixels(Pixels& pixels, uint8_t red, uint8_t green, uint8_t blue);

// Cuts cells firstCell .. firstCell+cells-1 of cellWidth x cellHeight, numbered left to
// right along each row, rows downward; pixels past the last whole cell are ignored.
// Gives false (and says how many cells it needed and found) when there are too few.
bool CutStrip(const Pixels& picture, int cellWidth, int cellHeight, int firstCell, int cells,
              std::vector<Pixels>& out, std::string& error);

// A backend's copy of a frame on its display (a texture); each backend defines it.
struct DisplayCopy;

struct Frame {
  Pixels pixels;
  std::shared_ptr<DisplayCopy> copy;  // made on first draw
  unsigned copyGeneration = 0;        // the display generation the copy was made for
};

struct Picture {
  std::string path;  // as the game passed it
  int flags = 0;
  std::vector<Frame> frames;
  float handleX = 0.0f;  // handle point, picture pixels from the frame's top-left
  float handleY = 0.0f;
};

// The mask colour that picture loads read; opening a display puts it back to black.
void ResetMaskColour();
