// The two file formats the game reads its sounds from.
#pragma once

#include <cstdint>
#include <string>

#include "sfx_synth.h"

namespace sfx {

// 16-bit PCM WAV, stereo, 44.1 kHz.
bool WriteWav(const std::string& path, const Take& take, std::string& error);

// Ogg Vorbis, stereo, 44.1 kHz, variable bit rate. The stream's serial number is given so
// the file comes out byte for byte the same on every run; it holds exactly take.frames frames.
bool WriteOgg(const std::string& path, const Take& take, int serial, std::string& error);

}  // namespace sfx
