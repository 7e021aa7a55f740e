// Decoded sounds: WAV and Ogg Vorbis, held whole in memory as 16-bit samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Sound {
  std::string path;  // as the game passed it
  bool loops = false;
  int rate = 0;      // frames a second
  int channels = 0;  // 1 or 2
  std::vector<int16_t> samples;  // interleaved, channels per frame

  size_t FrameCount() const { return channels ? samples.size() / static_cast<size_t>(channels) : 0; }
  // Length in milliseconds, rounded up so a sound never reports done early.
  int64_t LengthMs() const {
    return rate ? (static_cast<int64_t>(FrameCount()) * 1000 + rate - 1) / rate : 0;
  }
};

// RIFF/WAVE with "fmt " first: PCM (tag 1), 8 or 16 bits, 1 or 2 channels, chunks skipped by
// their lengths up to "data". 8-bit samples become 16-bit. On failure gives false and a
// reason ("not a WAV file", "unsupported WAV format: 24 bits", "truncated", ...).
bool DecodeWav(const uint8_t* data, size_t size, Sound& out, std::string& error);

// Ogg Vorbis of one or two channels through vorbisfile, decoded in full.
bool DecodeOgg(const uint8_t* data, size_t size, Sound& out, std::string& error);
