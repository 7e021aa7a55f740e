// An Ogg Vorbis track as a user may leave it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sound.h"

namespace {

std::array<uint32_t, 256> OggCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i << 24;
    for (int k = 0; k < 8; ++k) r = r & 0x80000000u ? (r << 1) ^ 0x04c11db7u : r << 1;
    table[i] = r;
  }
  return table;
}

// The same stream with every page's checksum made right, so that a mutation of a page is
// read by the decoder rather than dropped with the page.
std::vector<uint8_t> WithRightChecksums(const uint8_t* data, size_t size) {
  static const std::array<uint32_t, 256> table = OggCrcTable();
  std::vector<uint8_t> stream(data, data + size);
  for (size_t at = 0; at + 27 <= stream.size();) {
    if (std::memcmp(stream.data() + at, "OggS", 4) != 0) break;
    const size_t segments = stream[at + 26];
    if (at + 27 + segments > stream.size()) break;
    size_t length = 27 + segments;
    for (size_t i = 0; i < segments; ++i) length += stream[at + 27 + i];
    if (length > stream.size() - at) break;
    std::memset(stream.data() + at + 22, 0, 4);
    uint32_t crc = 0;
    for (size_t i = 0; i < length; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ stream[at + i]) & 0xff];
    for (int i = 0; i < 4; ++i) stream[at + 22 + i] = static_cast<uint8_t>(crc >> (8 * i));
    at += length;
  }
  return stream;
}

void Decode(const uint8_t* data, size_t size) {
  Sound sound;
  std::string error;
  if (!DecodeOgg(data, size, sound, error)) {
    if (error.empty()) __builtin_trap();
    return;
  }
  const bool sane = (sound.channels == 1 || sound.channels == 2) && sound.rate > 0 &&
                    !sound.samples.empty() &&
                    sound.samples.size() % static_cast<size_t>(sound.channels) == 0;
  if (!sane) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Decode(data, size);
  const std::vector<uint8_t> mended = WithRightChecksums(data, size);
  Decode(mended.data(), mended.size());
  return 0;
}
