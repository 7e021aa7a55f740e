// Reads a recording of the game's sound (16-bit stereo, as SDL's disk audio driver writes
// it) and tells what a listener would hear go wrong: samples stuck at full scale, and steps,
// where the waveform jumps from one sample to the next far more than anywhere around it
// (a channel cut off or started mid-wave).
//
// Steps are told two ways. The step ratio sets each jump against the others within 10 ms;
// bright music and a jingle over it come near a step's ratio by themselves. A click is told
// apart for certain by the top of the band: every sound of the game holds next to nothing
// over 19.5 kHz (its oscillators are band-limited, its music passed through Vorbis), while a
// step spreads evenly over every frequency, about 6 % of its height landing up there. The
// click figure is the highest peak of the recording filtered to that band, in sample units.
// Usage: recording_check FILE [--add-step SECONDS HEIGHT]
//   ->  "frames F peak P clipped C step S at T click K at U"
// --add-step first adds a step of HEIGHT at SECONDS to both channels, dying away over
// 0.3 s like a sound started mid-wave: what a fault would make, to show it is caught.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <vector>

namespace {

// The highest peak of the samples (one channel of interleaved stereo) over 19.5 kHz: a
// windowed-sinc high-pass, 97 taps.
void TopOfTheBand(const std::vector<int>& samples, size_t frames, int side, double& worst, size_t& worstAt) {
  constexpr int half = 48;
  const double cut = 19500.0 / 44100.0;
  std::vector<double> taps(2 * half + 1);
  for (int k = -half; k <= half; ++k) {
    const double pi = std::numbers::pi;
    const double low = k == 0 ? 2 * cut : std::sin(2 * pi * cut * k) / (pi * k);
    const double blackman = 0.42 + 0.5 * std::cos(pi * k / half) + 0.08 * std::cos(2 * pi * k / half);
    taps[k + half] = -low * blackman;
  }
  taps[half] += 1;
  for (size_t f = half; f + half < frames; ++f) {
    double y = 0;
    for (int k = -half; k <= half; ++k) y += taps[k + half] * samples[2 * (f + k) + side];
    if (std::fabs(y) > worst) {
      worst = std::fabs(y);
      worstAt = f;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool adds = argc == 5 && std::strcmp(argv[2], "--add-step") == 0;
  if (argc != 2 && !adds) {
    std::fprintf(stderr, "usage: recording_check FILE [--add-step SECONDS HEIGHT]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "recording_check: cannot read %s\n", argv[1]);
    return 2;
  }
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  const size_t frames = bytes.size() / 4;
  std::vector<int> samples(frames * 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                      static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
  }
  if (adds) {
    const size_t first = static_cast<size_t>(std::atof(argv[3]) * 44100);
    const double height = std::atof(argv[4]);
    const size_t length = 44100 * 3 / 10;
    for (size_t i = 0; i < length && first + i < frames; ++i) {
      const double wave = height * std::cos(2 * std::numbers::pi * 440 * i / 44100.0) *
                          (1 - static_cast<double>(i) / length);
      for (int side = 0; side < 2; ++side) {
        int& v = samples[2 * (first + i) + side];
        v = std::clamp(v + static_cast<int>(std::lround(wave)), -32768, 32767);
      }
    }
  }
  int peak = 0;
  long clipped = 0;
  for (int v : samples) {
    peak = std::max(peak, std::abs(v));
    if (v >= 32767 || v <= -32767) ++clipped;
  }
  // A step: a jump of at least 2000 that is more than twice every other jump within 10 ms.
  constexpr size_t nearby = 441;
  constexpr int floor = 2000;
  double worst = 0;
  size_t worstAt = 0;
  for (int side = 0; side < 2; ++side) {
    std::vector<int> jumps(frames, 0);
    for (size_t f = 1; f < frames; ++f) jumps[f] = std::abs(samples[2 * f + side] - samples[2 * f - 2 + side]);
    for (size_t f = 1; f < frames; ++f) {
      if (jumps[f] < floor) continue;
      int around = 1;
      for (size_t g = f > nearby ? f - nearby : 1; g < std::min(frames, f + nearby); ++g) {
        if (g + 1 < f || g > f + 1) around = std::max(around, jumps[g]);
      }
      const double ratio = static_cast<double>(jumps[f]) / around;
      if (ratio > worst) {
        worst = ratio;
        worstAt = f;
      }
    }
  }
  double click = 0;
  size_t clickAt = 0;
  for (int side = 0; side < 2; ++side) TopOfTheBand(samples, frames, side, click, clickAt);
  std::printf("frames %zu peak %d clipped %ld step %.2f at %.3f click %.0f at %.3f\n", frames, peak,
              clipped, worst, static_cast<double>(worstAt) / 44100.0, click,
              static_cast<double>(clickAt) / 44100.0);
  return 0;
}
