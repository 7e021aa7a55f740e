// An Ogg Vorbis track as a user may leave it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <ogg/ogg.h>

#include "sound.h"

namespace {

// The same stream with every page's checksum made right, so that a mutation of a page is
// read by the decoder rather than dropped with the page.
std::vector<uint8_t> WithRightChecksums(const uint8_t* data, size_t size) {
  std::vector<uint8_t> stream(data, data + size);
  for (size_t at = 0; at + 27 <= stream.size();) {
    if (std::memcmp(stream.data() + at, "OggS", 4) != 0) break;
    const size_t segments = stream[at + 26];
    if (at + 27 + segments > stream.size()) break;
    size_t length = 27 + segments;
    for (size_t i = 0; i < segments; ++i) length += stream[at + 27 + i];
    if (length > stream.size() - at) break;
    const size_t header = 27 + segments;
    ogg_page page{stream.data() + at, static_cast<long>(header), stream.data() + at + header,
                  static_cast<long>(length - header)};
    ogg_page_checksum_set(&page);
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
