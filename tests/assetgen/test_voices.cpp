// The generator's voices: every oscillator band-limited, so that no harmonic past half the
// rate folds back as a tone of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "sfx_synth.h"
#include "spectrum.h"

namespace {

struct Tone {
  sfx::Wave wave;
  float duty;
  float pitch;
};

void PrintTo(const Tone& t, std::ostream* out) {
  *out << (t.wave == sfx::Wave::Pulse ? "pulse " : "triangle ") << t.duty << " at " << t.pitch;
}

// A steady stretch of one held note, a power of two frames long.
std::vector<float> Steady(const Tone& tone) {
  constexpr int frames = 1 << 15, settle = 2048;
  sfx::Take take(frames + 2 * settle, false);
  sfx::Voice voice;
  voice.wave = tone.wave;
  voice.duty = tone.duty;
  voice.envelope = {0.0f, 1.0f, 1.0f, 0.01f};
  voice.gain = 0.5f;
  sfx::Play(voice, tone.pitch, 1.0f, 0, take.frames, 1, take);
  return {take.left.begin() + settle, take.left.begin() + settle + frames};
}

class BandLimitedVoice : public testing::TestWithParam<Tone> {};

// A naive pulse folds back 20 to 40 dB under its harmonics and a naive triangle 30 to 60;
// a tone made of its harmonics alone measures about -65 here, what the window lets through.
TEST_P(BandLimitedVoice, HoldsNothingBetweenItsHarmonics) {
  const Tone tone = GetParam();
  EXPECT_LT(OffHarmonicDb(Steady(tone), sfx::PitchHz(tone.pitch), sfx::kRate), -58.0);
}

INSTANTIATE_TEST_SUITE_P(Voices, BandLimitedVoice,
                         testing::Values(Tone{sfx::Wave::Pulse, 0.5f, 60},
                                         Tone{sfx::Wave::Pulse, 0.25f, 84},
                                         Tone{sfx::Wave::Pulse, 0.125f, 100},
                                         Tone{sfx::Wave::Pulse, 0.5f, 112},
                                         Tone{sfx::Wave::Triangle, 0.5f, 84},
                                         Tone{sfx::Wave::Triangle, 0.5f, 112}));

// Held noise steps at its pitch; its steps are smoothed like a pulse's edges, so a low noise
// carries nearly nothing near half the rate.
TEST(Voices, LowHeldNoiseKeepsItsTopEndDown) {
  constexpr int frames = 1 << 15;
  sfx::Take take(frames, false);
  sfx::Voice voice;
  voice.wave = sfx::Wave::Noise;
  voice.envelope = {0.0f, 1.0f, 1.0f, 0.01f};
  sfx::Play(voice, 100, 1.0f, 0, frames, 7, take);  // a new value about 2600 times a second
  const std::vector<double> power = PowerSpectrum(take.left);
  double low = 0, high = 0;
  const double binHz = static_cast<double>(sfx::kRate) / frames;
  for (size_t k = 1; k < power.size(); ++k) {
    const double hz = static_cast<double>(k) * binHz;
    if (hz < 2000) low += power[k];
    if (hz > 19000) high += power[k];
  }
  EXPECT_LT(10 * std::log10(high / low), -45.0);
}

}  // namespace
