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

IconImage ScaleIcon(const IconImage& icon, int size) {
  const int from = icon.size;
  if (size < 1 || size > from) throw std::invalid_argument("an icon is only ever made smaller");
  IconImage out{size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4, 0)};
  // Pixel (x, y) of the small icon covers [x * from, (x + 1) * from) / size of the large one
  // in each direction; the weights are counted in 1/size steps to stay exact.
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double sum[4] = {0, 0, 0, 0}, area = 0;
      for (int sy = y * from / size; sy < ((y + 1) * from + size - 1) / size; ++sy) {
        const int wy = std::min((y + 1) * from, (sy + 1) * size) - std::max(y * from, sy * size);
        for (int sx = x * from / size; sx < ((x + 1) * from + size - 1) / size; ++sx) {
          const int wx = std::min((x + 1) * from, (sx + 1) * size) - std::max(x * from, sx * size);
          const uint8_t* p = &icon.rgba[(static_cast<size_t>(sy) * from + sx) * 4];
          const double w = static_cast<double>(wx) * wy, a = p[3] / 255.0;
          for (int c = 0; c < 3; ++c) sum[c] += p[c] * a * w;
          sum[3] += a * w;
          area += w;
        }
      }
      uint8_t* q = &out.rgba[(static_cast<size_t>(y) * size + x) * 4];
      if (sum[3] > 0) {
        for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>(sum[c] / sum[3] + 0.5);
      }
      q[3] = static_cast<uint8_t>(sum[3] / area * 255 + 0.5);
    }
  }
  return out;
}

std::vector<uint8_t> IcoFile(const std::vector<IconImage>& images) {
  std::vector<uint8_t> out;
  Put16(out, 0);  // reserved
  Put16(out, 1);  // an icon, not a cursor
  Put16(out, static_cast<uint32_t>(images.size()));
  std::vector<std::vector<uint8_t>> bitmaps;
  for (const IconImage& image : images) bitmaps.push_back(IconBitmap(image));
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
