// Reads a recording of the game's sound (16-bit stereo, as SDL's disk audio driver writes
// it) and tells what a listener would hear go wrong: samples stuck at full scale, and steps,
// where the waveform jumps from one sample to the next far more than anywhere around it
// (a channel cut off or started mid-wave).
// Usage: recording_check FILE  ->  "frames F peak P clipped C step S at T"
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: recording_check FILE\n");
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
  std::printf("frames %zu peak %d clipped %ld step %.2f at %.3f\n", frames, peak, clipped, worst,
              static_cast<double>(worstAt) / 44100.0);
  return 0;
}
