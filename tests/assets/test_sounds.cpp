// The generated music and effects, read back through the game's own decoders from the game
// folder the build made (the tests run in build/bin), and measured with an EBU R128 meter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <complex>

#include <ebur128.h>

#include "mixer.h"
#include "runner.h"
#include "sound.h"
#include "spectrum.h"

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


// ---- The loudness meter ----------------------------------------------------------------

struct Loudness {
  double integrated = -HUGE_VAL;  // LUFS, gated
  double loudestMoment = -HUGE_VAL;  // LUFS, the loudest 400 ms
  double truePeak = -HUGE_VAL;    // dBTP
};

// The sound as R128 hears it, with 400 ms of silence before and after so that the loudest
// moment of a short sound is found wherever it lies.
Loudness Measure(const Sound& s) {
  ebur128_state* meter = ebur128_init(static_cast<unsigned>(s.channels), static_cast<unsigned long>(s.rate),
                                      EBUR128_MODE_I | EBUR128_MODE_M | EBUR128_MODE_TRUE_PEAK);
  EXPECT_NE(meter, nullptr);
  Loudness measured;
  if (!meter) return measured;
  const size_t hop = static_cast<size_t>(s.rate) / 100, pad = static_cast<size_t>(s.rate) * 4 / 10;
  const std::vector<int16_t> silence(pad * static_cast<size_t>(s.channels), 0);
  std::vector<int16_t> all = silence;
  all.insert(all.end(), s.samples.begin(), s.samples.end());
  all.insert(all.end(), silence.begin(), silence.end());
  const size_t frames = all.size() / static_cast<size_t>(s.channels);
  for (size_t first = 0; first < frames; first += hop) {
    const size_t count = std::min(hop, frames - first);
    ebur128_add_frames_short(meter, all.data() + first * static_cast<size_t>(s.channels), count);
    double moment = 0;
    if (ebur128_loudness_momentary(meter, &moment) == EBUR128_SUCCESS) {
      measured.loudestMoment = std::max(measured.loudestMoment, moment);
    }
  }
  ebur128_loudness_global(meter, &measured.integrated);
  for (int c = 0; c < s.channels; ++c) {
    double peak = 0;
    ebur128_true_peak(meter, static_cast<unsigned>(c), &peak);
    measured.truePeak = std::max(measured.truePeak, 20 * std::log10(std::max(peak, 1e-9)));
  }
  ebur128_destroy(&meter);
  return measured;
}

// Each track's measure, taken once for all the tests that compare against it.
const Loudness& MeasuredTrack(const std::string& file) {
  static std::map<std::string, Loudness> measured;
  auto found = measured.find(file);
  if (found == measured.end()) found = measured.emplace(file, Measure(Load(file))).first;
  return found->second;
}

double Db(float gain) { return 20 * std::log10(static_cast<double>(gain)); }

// The highest correlation of a loop with itself turned by any whole number of frames from
// four seconds to four seconds short of a full turn, over its low end (blocks of 16 frames
// averaged): near 1 where one phrase comes back unchanged, well under where the sections
// differ.
double MostSelfSimilar(const Sound& s) {
  constexpr size_t block = 16;
  std::vector<double> low;
  for (size_t f = 0; f + block <= s.FrameCount(); f += block) {
    double sum = 0;
    for (size_t i = f; i < f + block; ++i) {
      for (int c = 0; c < s.channels; ++c) sum += At(s, i, c);
    }
    low.push_back(sum);
  }
  double mean = 0;
  for (double v : low) mean += v;
  mean /= static_cast<double>(low.size());
  const size_t n = low.size();
  size_t size = 1;
  while (size < 3 * n) size <<= 1;
  std::vector<std::complex<double>> once(size), twice(size);
  for (size_t i = 0; i < 2 * n; ++i) {
    if (i < n) once[i] = low[i] - mean;
    twice[i] = low[i % n] - mean;
  }
  Fourier(once);
  Fourier(twice);
  for (size_t i = 0; i < size; ++i) twice[i] *= std::conj(once[i]);
  Fourier(twice, true);
  const double whole = twice[0].real();
  const size_t fourSeconds = static_cast<size_t>(4 * s.rate) / block;
  double most = -1;
  for (size_t lag = fourSeconds; lag + fourSeconds < n; ++lag) {
    most = std::max(most, twice[lag].real() / whole);
  }
  return most;
}

struct Track {
  const char* file;
  double shortest, longest;  // seconds
};

const Track kTracks[] = {
    {"title.ogg", 60, 120},
    {"song1.ogg", 60, 120},
    {"end.ogg", 60, 120},
};

struct Effect {
  const char* file;
  double shortest, longest;  // seconds, around the length each is meant to have
  bool heardAlone;  // the drop is heard with the first peg hit, as the round's opening
};

const Effect kEffects[] = {
    {"hit.wav", 0.06, 0.12, true},
    {"drop.wav", 0.2, 0.45, false},
    {"won.wav", 0.55, 1.1, true},
    {"out.wav", 0.45, 1.0, true},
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

TEST_P(MusicTrack, HasNoOffset) {
  const Sound music = Load(GetParam().file);
  for (int c = 0; c < music.channels; ++c) {
    double sum = 0;
    for (size_t f = 0; f < music.FrameCount(); ++f) sum += At(music, f, c);
    EXPECT_LT(std::fabs(sum / static_cast<double>(music.FrameCount())), 100.0) << "channel " << c;
  }
}

TEST_P(MusicTrack, IsAtMinusSixteenLufsWithItsTruePeakUnderMinusOne) {
  const Loudness measured = Measure(Load(GetParam().file));
  EXPECT_NEAR(measured.integrated, -16.0, 1.0);
  EXPECT_LE(measured.truePeak, -1.0);
}

// Each track has sections of its own and drums that change: no turn of the loop by more
// than a few seconds lines it up with itself.
TEST_P(MusicTrack, DoesNotRepeatOnePhrase) {
  EXPECT_LT(MostSelfSimilar(Load(GetParam().file)), 0.5);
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

// In the game's mix, at the levels the mixer gives music and effects, an effect's loudest
// moment sits 2 to 4 LU over the music's loudness.
TEST_P(SoundEffect, SitsTwoToFourLuOverTheMusicInTheMix) {
  const MixLevels mix = GameMixLevels();
  const Loudness effect = Measure(Load(GetParam().file));
  EXPECT_LE(effect.truePeak, -1.0);
  if (!GetParam().heardAlone) return;
  for (const Track& track : kTracks) {
    const double over =
        (effect.loudestMoment + Db(mix.effects)) - (MeasuredTrack(track.file).integrated + Db(mix.music));
    EXPECT_GE(over, 2.0) << "over " << track.file;
    EXPECT_LE(over, 4.0) << "over " << track.file;
  }
}

INSTANTIATE_TEST_SUITE_P(Sounds, SoundEffect, testing::ValuesIn(kEffects),
                         [](const testing::TestParamInfo<Effect>& info) {
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

// Milliseconds from the drop to the first peg hit, as the headless game plays them.
double FirstHitAfterDropMs() {
  const GameRun run = RunGame(Frames(2) + Press("space", 3) + Press("enter", 30));
  int64_t dropFrame = -1, hitFrame = -1;
  for (const TraceLine& line : run.Words("play")) {
    if (line.fields.empty()) continue;
    if (line.fields[0] == "sfx/drop.wav" && dropFrame < 0) dropFrame = line.frame;
    if (line.fields[0] == "sfx/hit.wav" && dropFrame >= 0 && hitFrame < 0) hitFrame = line.frame;
  }
  EXPECT_GE(dropFrame, 0) << run.out;
  EXPECT_GT(hitFrame, dropFrame) << run.out;
  if (dropFrame < 0 || hitFrame < 0) return 0;
  return static_cast<double>(run.State(hitFrame).at("clock") - run.State(dropFrame).at("clock"));
}

// The drop and the first peg hit come together in every round, within one 400 ms moment:
// heard together, over any of the music, they stand 2 to 4 LU over it, as a single effect
// does. The drop alone, a scatter of short knocks, measures a few LU under the music over
// such a moment and is still heard through it; far under, it would be lost.
TEST(Sounds, TheRoundOpensTwoToFourLuOverTheMusic) {
  const double afterMs = FirstHitAfterDropMs();
  ASSERT_GT(afterMs, 0.0);
  const Sound drop = Load("drop.wav"), hit = Load("hit.wav");
  ASSERT_EQ(drop.channels, hit.channels);
  const size_t strike = static_cast<size_t>(std::lround(afterMs * drop.rate / 1000.0));
  Sound opening = drop;
  const size_t channels = static_cast<size_t>(drop.channels);
  opening.samples.resize(std::max(drop.samples.size(), (strike + hit.FrameCount()) * channels), 0);
  for (size_t i = 0; i < hit.samples.size(); ++i) {
    const int sum = opening.samples[strike * channels + i] + hit.samples[i];
    opening.samples[strike * channels + i] = static_cast<int16_t>(std::clamp(sum, -32768, 32767));
  }
  const MixLevels mix = GameMixLevels();
  const double together = Measure(opening).loudestMoment + Db(mix.effects);
  const double alone = Measure(drop).loudestMoment + Db(mix.effects);
  for (const Track& track : kTracks) {
    const double music = MeasuredTrack(track.file).integrated + Db(mix.music);
    EXPECT_GE(together - music, 2.0) << "over " << track.file;
    EXPECT_LE(together - music, 4.0) << "over " << track.file;
    EXPECT_GE(alone - music, -6.0) << "the drop alone, over " << track.file;
  }
}

// The peg hit has a body under its click: a good share of its power lies under 250 Hz, below
// the board music's melody, and the click still carries in the melody's band.
TEST(Sounds, ThePegHitHasALowBody) {
  const Sound hit = Load("hit.wav");
  std::vector<float> mono(4096, 0.0f);
  for (size_t f = 0; f < std::min(mono.size(), hit.FrameCount()); ++f) {
    for (int c = 0; c < hit.channels; ++c) mono[f] += At(hit, f, c) / 32768.0f;
  }
  const std::vector<double> power = PowerSpectrum(mono);
  const double binHz = static_cast<double>(hit.rate) / static_cast<double>(mono.size());
  double all = 0, low = 0, melody = 0;
  for (size_t k = 1; k < power.size(); ++k) {
    const double hz = static_cast<double>(k) * binHz;
    all += power[k];
    if (hz >= 60 && hz < 250) low += power[k];
    if (hz >= 500 && hz < 4000) melody += power[k];
  }
  EXPECT_GT(low / all, 0.4);
  EXPECT_GT(melody / all, 0.05);
}

TEST(Sounds, NothingClips) {
  for (const char* file :
       {"title.ogg", "song1.ogg", "end.ogg", "hit.wav", "drop.wav", "won.wav", "out.wav"}) {
    const Sound sound = Load(file);
    ASSERT_FALSE(sound.samples.empty()) << file;
    EXPECT_LT(Peak(sound), kMinus1Dbfs) << file << " peaks above -1 dBFS";
  }
}

}  // namespace
