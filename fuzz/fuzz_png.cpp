// A picture file as a user may leave it: decoded, masked whole, and cut into the game's
// strips and into one strip shaped by the file's last bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

#include "picture.h"

namespace {

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

void CheckShape(const Pixels& p, int width, int height) {
  Check(p.width == width && p.height == height);
  Check(p.rgba.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
}

void Strip(const Pixels& picture, int cellWidth, int cellHeight, int firstCell, int cells,
           uint8_t red, uint8_t green, uint8_t blue) {
  std::vector<Pixels> frames;
  std::string error;
  const bool enough = static_cast<int64_t>(picture.width / cellWidth) * (picture.height / cellHeight) >=
                      static_cast<int64_t>(firstCell) + cells;
  Check(CutStrip(picture, cellWidth, cellHeight, firstCell, cells, frames, error) == enough);
  if (!enough) {
    Check(!error.empty());
    return;
  }
  Check(frames.size() == static_cast<size_t>(cells));
  for (Pixels& frame : frames) {
    CheckShape(frame, cellWidth, cellHeight);
    MaskPixels(frame, red, green, blue);
  }
}

// The same file with every chunk's checksum made right, so that a mutation of a chunk is
// read by the decoder rather than stopped at its checksum.
std::vector<uint8_t> WithRightChecksums(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  for (size_t at = 8; at + 12 <= file.size();) {
    const size_t length = static_cast<size_t>(file[at]) << 24 | static_cast<size_t>(file[at + 1]) << 16 |
                          static_cast<size_t>(file[at + 2]) << 8 | file[at + 3];
    if (length > file.size() - at - 12) break;
    const auto crc = static_cast<uint32_t>(crc32(0, file.data() + at + 4, static_cast<uInt>(length + 4)));
    for (int i = 0; i < 4; ++i) file[at + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    at += 12 + length;
  }
  return file;
}

void Decode(const uint8_t* data, size_t size) {
  Pixels picture;
  std::string error;
  if (!DecodePng(data, size, picture, error)) {
    Check(!error.empty());
    return;
  }
  Check(picture.width >= 1 && picture.width <= maxPictureSide);
  Check(picture.height >= 1 && picture.height <= maxPictureSide);
  CheckShape(picture, picture.width, picture.height);

  // The tail of a real file is the end chunk's checksum, which mutations vary freely.
  const uint8_t* tail = data + size - 7;
  Strip(picture, 7, 7, 0, 3, 255, 0, 255);
  Strip(picture, 7, 8, 0, 11, 255, 0, 255);
  Strip(picture, 1 + tail[0] % 32, 1 + tail[1] % 32, tail[2] % 16, tail[3] % 64, tail[4], tail[5],
        tail[6]);

  Pixels whole = picture;
  MaskPixels(whole, tail[4], tail[5], tail[6]);
  CheckShape(whole, picture.width, picture.height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Decode(data, size);
  const std::vector<uint8_t> mended = WithRightChecksums(data, size);
  Decode(mended.data(), mended.size());
  return 0;
}
