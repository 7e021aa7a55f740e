/*
 * Turns a finished Take into the bytes of a WAV or Ogg Vorbis file and puts them on disk. Both
 * writers build the whole file in memory and hand it to Save, so an encoder that fails leaves the
 * disk untouched. Failures come back as false with a reason in error.
 */
#include "sfx_writers.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "vorbis_encoder.h"

namespace sfx {

namespace {

constexpr float kVorbisQuality = 0.4f;

// Lowest byte first, as RIFF wants it on any machine: 44100 is 0xAC44 and goes out as 44 AC 00 00.
// At most four bytes make sense for a 32-bit value.
void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Copies exactly four characters without the closing zero, so "fmt " needs its space.
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// Clamping comes first, since a sample beyond full scale would not fit in 16 bits. The range is
// symmetric: 1 gives 32767 and -1 gives -32767.
int16_t ToPcm(float sample) {
  return static_cast<int16_t>(std::lrint(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

// Written under a temporary name and renamed when whole, so a failed run never leaves a
// half-written file that looks newer than the generator.
bool Save(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  const std::string partial = path + ".part";
  std::ofstream file(partial, std::ios::binary | std::ios::trunc);
  if (file)
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so a disk that fills up at the last moment shows in
  // the check below.
  if (file) file.close();
  if (!file) {
    error = "cannot write " + partial + ": " + std::strerror(errno);
    std::filesystem::remove(partial);
    return false;
  }
  std::error_code renamed;
  std::filesystem::rename(partial, path, renamed);
  if (renamed) {
    error = "cannot write " + path + ": " + renamed.message();
    return false;
  }
  return true;
}

}  // namespace

bool WriteWav(const std::string& path, const Take& take, std::string& error) {
  constexpr int kChannels = 2, kBytesPerSample = 2;
  const uint32_t dataBytes = static_cast<uint32_t>(take.frames) * kChannels * kBytesPerSample;
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // Counts everything after this field: the 44 header bytes less the first 8, plus the samples.
  // One second of sound has 176400 data bytes and gives 176436.
  PutLe(out, 36 + dataBytes, 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, kChannels, 2);
  PutLe(out, kRate, 4);
  PutLe(out, kRate * kChannels * kBytesPerSample, 4);
  PutLe(out, kChannels * kBytesPerSample, 2);
  PutLe(out, 8 * kBytesPerSample, 2);
  PutTag(out, "data");
  PutLe(out, dataBytes, 4);
  for (int i = 0; i < take.frames; ++i) {
    PutLe(out, static_cast<uint16_t>(ToPcm(take.left[i])), 2);
    PutLe(out, static_cast<uint16_t>(ToPcm(take.right[i])), 2);
  }
  return Save(path, out, error);
}

bool WriteOgg(const std::string& path, const Take& take, int serial, std::string& error) {
  VorbisSettings settings;
  settings.quality = kVorbisQuality;
  settings.serial = serial;
  std::vector<uint8_t> out;
  if (!EncodeVorbis({take.left.data(), take.right.data()}, static_cast<size_t>(take.frames), kRate,
                    settings, out, error)) {
    // The encoder has already set the reason; only the path is added.
    error += " for " + path;
    return false;
  }
  return Save(path, out, error);
}

}  // namespace sfx
