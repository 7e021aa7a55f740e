// The program file's icon for Windows: one .ico holding the icon at several sizes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct IconImage {
  int size = 0;               // width and height, 1 to 256
  std::vector<uint8_t> rgba;  // size * size pixels, rows top to bottom
  std::vector<uint8_t> png;   // or the image as a PNG file, as the largest sizes are kept
};

// An .ico file of 32-bit images, each a bitmap with its transparency mask or a PNG file, in
// the given order.
std::vector<uint8_t> IcoFile(const std::vector<IconImage>& images);
