// How loud the round's opening (the drop and the first peg hit) stands over the music in a
// recording of the game (16-bit stereo at 44.1 kHz, as SDL's disk audio driver writes it).
// The board's music is found in the recording just before each drop, at the level the mix
// gave it, and taken away: what is left is the effects as they were heard. Their loudest
// moment (EBU R128 momentary loudness) after the drop is set against the music's loudness
// in the mix (the track's integrated loudness at that level).
// Usage: opening_check RECORDING MUSIC BOARD DROP...
//   BOARD: seconds into the recording at which the board's music was asked for;
//   DROP: seconds at which each drop was asked for.
// Prints a line a drop: "drop T music L opening E over X fit F" (LUFS, LU; F the share of
// the music's power left when it is taken away before the drop, in dB).
#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sound.h"
#include "spectrum.h"

namespace {

constexpr int kRate = 44100;

struct Stereo {
  std::vector<float> left, right;
  size_t Frames() const { return left.size(); }
};

std::vector<uint8_t> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Stereo FromSamples(const int16_t* samples, size_t frames) {
  Stereo s;
  s.left.resize(frames);
  s.right.resize(frames);
  for (size_t f = 0; f < frames; ++f) {
    s.left[f] = samples[2 * f] / 32768.0f;
    s.right[f] = samples[2 * f + 1] / 32768.0f;
  }
  return s;
}

double Integrated(const Stereo& s) {
  ebur128_state* meter = ebur128_init(2, kRate, EBUR128_MODE_I);
  for (size_t f = 0; f < s.Frames(); ++f) {
    const float frame[2] = {s.left[f], s.right[f]};
    ebur128_add_frames_float(meter, frame, 1);
  }
  double loudness = -HUGE_VAL;
  ebur128_loudness_global(meter, &loudness);
  ebur128_destroy(&meter);
  return loudness;
}

// The loudest momentary loudness among the 400 ms windows that end from first to last
// (frames of s), silence standing before s's start.
double LoudestMoment(const Stereo& s, size_t first, size_t last) {
  ebur128_state* meter = ebur128_init(2, kRate, EBUR128_MODE_M);
  const size_t hop = kRate / 100;
  const std::vector<float> silence(2 * static_cast<size_t>(kRate) * 4 / 10, 0.0f);
  ebur128_add_frames_float(meter, silence.data(), silence.size() / 2);
  double loudest = -HUGE_VAL;
  std::vector<float> frames;
  for (size_t at = 0; at + hop <= std::min(last, s.Frames()); at += hop) {
    frames.clear();
    for (size_t f = at; f < at + hop; ++f) {
      frames.push_back(s.left[f]);
      frames.push_back(s.right[f]);
    }
    ebur128_add_frames_float(meter, frames.data(), hop);
    double moment = -HUGE_VAL;
    if (at + hop >= first && ebur128_loudness_momentary(meter, &moment) == EBUR128_SUCCESS)
      loudest = std::max(loudest, moment);
  }
  ebur128_destroy(&meter);
  return loudest;
}

// The music frame heard at recording frame `from`: the lag, searched within `reach` frames
// of the guess, at which the music lines up best with the recording over `span` frames.
long FindMusic(const Stereo& heard, size_t from, size_t span, const Stereo& music, long guess,
               long reach) {
  size_t size = 1;
  while (size < span + 2 * static_cast<size_t>(reach)) size <<= 1;
  std::vector<std::complex<double>> a(size), b(size);
  for (size_t i = 0; i < span; ++i) a[i] = heard.left[from + i] + heard.right[from + i];
  const long start = guess - reach;
  for (size_t i = 0; i < span + 2 * static_cast<size_t>(reach) && i < size; ++i) {
    const long m = start + static_cast<long>(i);
    if (m >= 0 && m < static_cast<long>(music.Frames()))
      b[i] = music.left[static_cast<size_t>(m)] + music.right[static_cast<size_t>(m)];
  }
  Fourier(a);
  Fourier(b);
  for (size_t i = 0; i < size; ++i) b[i] *= std::conj(a[i]);
  Fourier(b, true);
  long best = 0;
  for (long lag = 0; lag <= 2 * reach; ++lag) {
    if (b[static_cast<size_t>(lag)].real() > b[static_cast<size_t>(best)].real()) best = lag;
  }
  return start + best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: opening_check RECORDING MUSIC BOARD DROP...\n");
    return 2;
  }
  const std::vector<uint8_t> raw = ReadFile(argv[1]);
  const std::vector<uint8_t> ogg = ReadFile(argv[2]);
  Sound decoded;
  std::string error;
  if (raw.size() < 4 || ogg.empty() || !DecodeOgg(ogg.data(), ogg.size(), decoded, error) ||
      decoded.channels != 2 || decoded.rate != kRate) {
    std::fprintf(stderr, "opening_check: cannot read %s or %s %s\n", argv[1], argv[2], error.c_str());
    return 2;
  }
  std::vector<int16_t> samples(raw.size() / 4 * 2);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(raw[2 * i] | raw[2 * i + 1] << 8);
  const Stereo heard = FromSamples(samples.data(), samples.size() / 2);
  const Stereo music = FromSamples(decoded.samples.data(), decoded.FrameCount());
  const double musicLoudness = Integrated(music);
  const double board = std::atof(argv[3]);

  int status = 0;
  for (int i = 4; i < argc; ++i) {
    const double drop = std::atof(argv[i]);
    // The music alone from 1.3 s to 0.2 s before the drop; the opening up to 0.9 s after it,
    // before the second peg hit.
    const size_t before = static_cast<size_t>((drop - 1.3) * kRate);
    const size_t span = static_cast<size_t>(1.1 * kRate);
    const size_t end = static_cast<size_t>((drop + 0.9) * kRate);
    if (drop - 1.3 < board || end > heard.Frames()) {
      std::fprintf(stderr, "opening_check: the drop at %.2f s lies outside the board's music\n", drop);
      status = 2;
      continue;
    }
    const long guess = std::lround((drop - 1.3 - board) * kRate);
    const long at = FindMusic(heard, before, span, music, guess, kRate / 2);
    // The music's level in the mix, by least squares over the stretch before the drop.
    double both = 0, alone = 0, all = 0;
    auto musicAt = [&](size_t f, bool left) {
      const long m = at + static_cast<long>(f) - static_cast<long>(before);
      if (m < 0 || m >= static_cast<long>(music.Frames())) return 0.0f;
      return (left ? music.left : music.right)[static_cast<size_t>(m)];
    };
    for (size_t f = before; f < before + span; ++f) {
      both += heard.left[f] * musicAt(f, true) + heard.right[f] * musicAt(f, false);
      alone += musicAt(f, true) * musicAt(f, true) + musicAt(f, false) * musicAt(f, false);
      all += heard.left[f] * heard.left[f] + heard.right[f] * heard.right[f];
    }
    const double gain = alone > 0 ? both / alone : 0;
    Stereo effects;
    double left = 0;
    for (size_t f = before; f < end; ++f) {
      effects.left.push_back(heard.left[f] - static_cast<float>(gain) * musicAt(f, true));
      effects.right.push_back(heard.right[f] - static_cast<float>(gain) * musicAt(f, false));
      if (f < before + span)
        left += effects.left.back() * effects.left.back() + effects.right.back() * effects.right.back();
    }
    const double fit = 10 * std::log10(std::max(left, 1e-12) / std::max(all, 1e-12));
    const double level = musicLoudness + 20 * std::log10(std::max(gain, 1e-9));
    const double opening = LoudestMoment(effects, static_cast<size_t>(1.3 * kRate), end - before);
    std::printf("drop %.2f music %.2f opening %.2f over %.2f fit %.1f\n", drop, level, opening,
                opening - level, fit);
  }
  return status;
}
