// The generated music and effects, read back through the game's own decoders from the game
// folder the build made (the tests run in build/bin).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "sound.h"

namespace {

constexpr int kRate = 44100;
constexpr int kMinus1Dbfs = 29204;  // of 32767

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Decodes sfx/<name> by its kind; on failure the test fails with the decoder's reason.
Sound Load(const std::string& name) {
  const std::string path = "sfx/" + name;
  const std::vector<uint8_t> bytes = ReadFile(path);
  Sound sound;
  std::string error;
  EXPECT_FALSE(bytes.empty()) << path << " is missing or empty";
  const bool ogg = name.ends_with(".ogg");
  const bool decoded = ogg ? DecodeOgg(bytes.data(), bytes.size(), sound, error)
                           : DecodeWav(bytes.data(), bytes.size(), sound, error);
  EXPECT_TRUE(decoded) << path << ": " << error;
  return sound;
}

double Seconds(const Sound& s) { return static_cast<double>(s.FrameCount()) / s.rate; }

int16_t At(const Sound& s, size_t frame, int channel) {
  return s.samples[frame * static_cast<size_t>(s.channels) + static_cast<size_t>(channel)];
}

int Peak(const Sound& s) {
  int peak = 0;
  for (int16_t v : s.samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return peak;
}

// RMS in dBFS of frames [first, first + count).
double LevelDb(const Sound& s, size_t first, size_t count) {
  double sum = 0;
  for (size_t f = first; f < first + count; ++f) {
    for (int c = 0; c < s.channels; ++c) sum += static_cast<double>(At(s, f, c)) * At(s, f, c);
  }
  const double rms = std::sqrt(sum / static_cast<double>(count * static_cast<size_t>(s.channels)));
  return 20.0 * std::log10(std::max(rms, 1e-3) / 32768.0);
}

double LevelDb(const Sound& s) { return LevelDb(s, 0, s.FrameCount()); }

// The loudness of a short sound as it is heard: its loudest 50 ms.
double LoudestMomentDb(const Sound& s) {
  const size_t window = std::min<size_t>(kRate / 20, s.FrameCount());
  double loudest = -200;
  for (size_t first = 0; first + window <= s.FrameCount(); first += window / 4) {
    loudest = std::max(loudest, LevelDb(s, first, window));
  }
  return loudest;
}

struct Track {
  const char* file;
  double shortest, longest;  // seconds
};

const Track kTracks[] = {
    {"title.ogg", 20, 40},
    {"song1.ogg", 20, 40},
    {"end.ogg", 15, 30},
};

struct Effect {
  const char* file;
  double shortest, longest;  // seconds, around the length each is meant to have
};

const Effect kEffects[] = {
    {"hit.wav", 0.05, 0.12},
    {"drop.wav", 0.2, 0.45},
    {"won.wav", 0.55, 1.1},
    {"out.wav", 0.45, 1.0},
};

void PrintTo(const Track& track, std::ostream* out) { *out << track.file; }
void PrintTo(const Effect& effect, std::ostream* out) { *out << effect.file; }

class MusicTrack : public testing::TestWithParam<Track> {};

TEST_P(MusicTrack, IsStereoAt44kHzWithALengthInRange) {
  const Sound music = Load(GetParam().file);
  EXPECT_EQ(music.rate, kRate);
  EXPECT_EQ(music.channels, 2);
  EXPECT_GE(Seconds(music), GetParam().shortest);
  EXPECT_LE(Seconds(music), GetParam().longest);
}

// Across the loop point the waveform moves no more than it does anywhere in the 10 ms on
// either side: neither the jump (first difference) nor the kink (second difference) stands out.
TEST_P(MusicTrack, LoopsWithoutAJump) {
  const Sound music = Load(GetParam().file);
  const size_t frames = music.FrameCount();
  const size_t nearby = kRate / 100;
  ASSERT_GT(frames, 4 * nearby);
  for (int c = 0; c < music.channels; ++c) {
    // Frame k of the loop played twice over: the end, then the start again.
    auto around = [&](long k) {
      const long n = static_cast<long>(frames);
      return static_cast<long>(At(music, static_cast<size_t>(((k % n) + n) % n), c));
    };
    const long last = static_cast<long>(frames) - 1;
    const long jump = std::labs(around(last + 1) - around(last));
    const long kink = std::labs(around(last + 1) - 2 * around(last) + around(last - 1));
    long largestJump = 0, largestKink = 0;
    for (long k = last - static_cast<long>(nearby); k <= last + static_cast<long>(nearby); ++k) {
      if (k == last) continue;
      largestJump = std::max(largestJump, std::labs(around(k + 1) - around(k)));
      largestKink = std::max(largestKink, std::labs(around(k + 1) - 2 * around(k) + around(k - 1)));
    }
    EXPECT_LE(jump, largestJump) << "channel " << c;
    EXPECT_LE(kink, largestKink) << "channel " << c;
  }
}

TEST_P(MusicTrack, NeverFallsSilentNotEvenAtTheLoopPoint) {
  const Sound music = Load(GetParam().file);
  const size_t window = kRate / 10;
  ASSERT_GE(music.FrameCount(), 2 * window);
  for (size_t first = 0; first + window <= music.FrameCount(); first += window / 2) {
    ASSERT_GT(LevelDb(music, first, window), -45.0) << "quiet at " << first / double(kRate) << " s";
  }
  EXPECT_GT(LevelDb(music, music.FrameCount() - window, window), -45.0) << "quiet at its end";
}

TEST_P(MusicTrack, HasNoOffsetAndSitsAtBackgroundLevel) {
  const Sound music = Load(GetParam().file);
  for (int c = 0; c < music.channels; ++c) {
    double sum = 0;
    for (size_t f = 0; f < music.FrameCount(); ++f) sum += At(music, f, c);
    EXPECT_LT(std::fabs(sum / static_cast<double>(music.FrameCount())), 100.0) << "channel " << c;
  }
  EXPECT_GT(LevelDb(music), -20.0);
  EXPECT_LT(LevelDb(music), -10.0);
}

INSTANTIATE_TEST_SUITE_P(Sounds, MusicTrack, testing::ValuesIn(kTracks),
                         [](const testing::TestParamInfo<Track>& info) {
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

class SoundEffect : public testing::TestWithParam<Effect> {};

TEST_P(SoundEffect, IsSixteenBitPcmAt44kHzWithItsLength) {
  const std::vector<uint8_t> bytes = ReadFile(std::string("sfx/") + GetParam().file);
  // Our files put "fmt " first, right after the RIFF header.
  ASSERT_GE(bytes.size(), 44u);
  ASSERT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "fmt ");
  EXPECT_EQ(bytes[20] | bytes[21] << 8, 1) << "not PCM";
  EXPECT_EQ(bytes[34] | bytes[35] << 8, 16) << "bits per sample";

  const Sound effect = Load(GetParam().file);
  EXPECT_EQ(effect.rate, kRate);
  EXPECT_GE(Seconds(effect), GetParam().shortest);
  EXPECT_LE(Seconds(effect), GetParam().longest);
}

// A sound cut off while still ringing ends in a click.
TEST_P(SoundEffect, StartsAndEndsAtRest) {
  const Sound effect = Load(GetParam().file);
  ASSERT_GT(effect.FrameCount(), 1u);
  for (int c = 0; c < effect.channels; ++c) {
    EXPECT_LT(std::abs(At(effect, 0, c)), 328) << "channel " << c;
    EXPECT_LT(std::abs(At(effect, effect.FrameCount() - 1, c)), 328) << "channel " << c;
  }
}

TEST_P(SoundEffect, StandsOutOverEveryTrack) {
  const double effect = LoudestMomentDb(Load(GetParam().file));
  for (const Track& track : kTracks) {
    EXPECT_GT(effect, LevelDb(Load(track.file)) + 3.0) << "over " << track.file;
  }
}

INSTANTIATE_TEST_SUITE_P(Sounds, SoundEffect, testing::ValuesIn(kEffects),
                         [](const testing::TestParamInfo<Effect>& info) {
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

TEST(Sounds, NothingClips) {
  for (const char* file :
       {"title.ogg", "song1.ogg", "end.ogg", "hit.wav", "drop.wav", "won.wav", "out.wav"}) {
    const Sound sound = Load(file);
    ASSERT_FALSE(sound.samples.empty()) << file;
    EXPECT_LT(Peak(sound), kMinus1Dbfs) << file << " peaks above -1 dBFS";
  }
}

}  // namespace
