// A WAV effect as a user may leave it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Sound sound;
  std::string error;
  if (!DecodeWav(data, size, sound, error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  const bool sane = (sound.channels == 1 || sound.channels == 2) && sound.rate > 0 &&
                    sound.samples.size() % static_cast<size_t>(sound.channels) == 0 &&
                    sound.samples.size() <= size;  // at least one byte of the file per sample
  if (!sane) __builtin_trap();
  return 0;
}
