#include "ico_writer.h"

#include <algorithm>
#include <stdexcept>

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A bitmap as an icon holds it: the header, the colour rows bottom to top, then the mask
// rows (a set bit where the pixel is transparent), each row padded to four bytes.
std::vector<uint8_t> IconBitmap(const IconImage& image) {
  const uint32_t size = static_cast<uint32_t>(image.size);
  const uint32_t maskRow = (size + 31) / 32 * 4;
  std::vector<uint8_t> out;
  Put32(out, 40);           // header size
  Put32(out, size);         // width
  Put32(out, size * 2);     // height: the colours and the mask
  Put16(out, 1);            // planes
  Put16(out, 32);           // bits a pixel
  Put32(out, 0);            // no compression
  Put32(out, size * size * 4 + maskRow * size);
  for (int i = 0; i < 4; ++i) Put32(out, 0);  // resolution, palette
  for (uint32_t row = size; row-- > 0;) {
    for (uint32_t x = 0; x < size; ++x) {
      const uint8_t* p = &image.rgba[(row * size + x) * 4];
      out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  for (uint32_t row = size; row-- > 0;) {
    std::vector<uint8_t> bits(maskRow, 0);
    for (uint32_t x = 0; x < size; ++x) {
      if (image.rgba[(row * size + x) * 4 + 3] == 0) bits[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    out.insert(out.end(), bits.begin(), bits.end());
  }
  return out;
}

}  // namespace

std::vector<uint8_t> IcoFile(const std::vector<IconImage>& images) {
  std::vector<uint8_t> out;
  Put16(out, 0);  // reserved
  Put16(out, 1);  // an icon, not a cursor
  Put16(out, static_cast<uint32_t>(images.size()));
  std::vector<std::vector<uint8_t>> bitmaps;
  for (const IconImage& image : images) bitmaps.push_back(image.png.empty() ? IconBitmap(image) : image.png);
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    const int size = images[i].size;
    out.push_back(static_cast<uint8_t>(size == 256 ? 0 : size));
    out.push_back(static_cast<uint8_t>(size == 256 ? 0 : size));
    out.push_back(0);  // no palette
    out.push_back(0);
    Put16(out, 1);   // planes
    Put16(out, 32);  // bits a pixel
    Put32(out, static_cast<uint32_t>(bitmaps[i].size()));
    Put32(out, offset);
    offset += static_cast<uint32_t>(bitmaps[i].size());
  }
  for (const auto& bitmap : bitmaps) out.insert(out.end(), bitmap.begin(), bitmap.end());
  return out;
}
