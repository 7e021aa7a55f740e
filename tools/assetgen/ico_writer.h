// The program file's icon for Windows: one .ico holding the icon at several sizes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct IconImage {
  int size = 0;               // width and height, 1 to 256
  std::vector<uint8_t> rgba;  // size * size pixels, rows top to bottom
};

// The icon at a smaller size: each pixel the average of the pixels it covers, weighted by
// how opaque they are, so that no colour of the transparent surround bleeds in.
IconImage ScaleIcon(const IconImage& icon, int size);

// An .ico file of 32-bit images with their transparency masks, in the given order.
std::vector<uint8_t> IcoFile(const std::vector<IconImage>& images);
