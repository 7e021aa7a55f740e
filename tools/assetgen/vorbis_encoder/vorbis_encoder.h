// Ogg Vorbis encoding through libvorbisenc, for the generator's music and for the Ogg files
// that tests make for themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct VorbisSettings {
  float quality = 0.4f;  // libvorbisenc's variable bit rate quality, -0.1 to 1
  // The stream's serial number: the same samples and serial give the same bytes every run.
  int serial = 1;
};

// Encodes frames of one or more channels (one pointer a channel, each to frames samples
// from -1 to 1) at rate into a whole Ogg Vorbis stream that holds exactly frames frames.
// On failure gives false and the reason.
bool EncodeVorbis(const std::vector<const float*>& channels, size_t frames, int rate,
                  const VorbisSettings& settings, std::vector<uint8_t>& out, std::string& error);
