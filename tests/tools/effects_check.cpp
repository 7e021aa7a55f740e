// How loud each effect of a round stands over the music of its moment, in a recording of the
// game (16-bit stereo at 44.1 kHz, as SDL's disk audio driver writes it). The board's music
// is found in the recording just before each drop and followed through the round at the
// level the mix gives it from moment to moment (it makes room for the effects), and taken
// away: what is left is the effects as they were heard. Each effect begins where that rises
// out of quiet; its loudest moment (EBU R128 momentary loudness, 400 ms) is set against the
// momentary loudness of the music in the 400 ms before it, as it was heard.
// Usage: effects_check RECORDING MUSIC BOARD DROP...
//   BOARD: seconds into the recording at which the board's music was asked for;
//   DROP: seconds at which each drop was asked for.
// Prints a line an effect: "drop T effect K at S music L loudest E over X fit F" (seconds,
// LUFS, LU; effect 0 is the round's opening, the drop with the first peg hit; F the share of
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

// The momentary loudness of frames [first, first + 400 ms) of s.
double Momentary(const Stereo& s, size_t first) {
  ebur128_state* meter = ebur128_init(2, kRate, EBUR128_MODE_M);
  std::vector<float> frames;
  for (size_t f = first; f < first + static_cast<size_t>(kRate) * 4 / 10 && f < s.Frames(); ++f) {
    frames.push_back(s.left[f]);
    frames.push_back(s.right[f]);
  }
  ebur128_add_frames_float(meter, frames.data(), frames.size() / 2);
  double loudness = -HUGE_VAL;
  ebur128_loudness_momentary(meter, &loudness);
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
    std::fprintf(stderr, "usage: effects_check RECORDING MUSIC BOARD DROP...\n");
    return 2;
  }
  const std::vector<uint8_t> raw = ReadFile(argv[1]);
  const std::vector<uint8_t> ogg = ReadFile(argv[2]);
  Sound decoded;
  std::string error;
  if (raw.size() < 4 || ogg.empty() || !DecodeOgg(ogg.data(), ogg.size(), decoded, error) ||
      decoded.channels != 2 || decoded.rate != kRate) {
    std::fprintf(stderr, "effects_check: cannot read %s or %s %s\n", argv[1], argv[2], error.c_str());
    return 2;
  }
  std::vector<int16_t> samples(raw.size() / 4 * 2);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(raw[2 * i] | raw[2 * i + 1] << 8);
  const Stereo heard = FromSamples(samples.data(), samples.size() / 2);
  const Stereo music = FromSamples(decoded.samples.data(), decoded.FrameCount());
  const double board = std::atof(argv[3]);
  const size_t moment = static_cast<size_t>(kRate) * 4 / 10, block = kRate / 100;

  int status = 0;
  for (int i = 4; i < argc; ++i) {
    const double drop = std::atof(argv[i]);
    // The music alone from 1.3 s to 0.2 s before the drop; the round up to 5 s after it, its
    // sting over by then.
    const size_t before = static_cast<size_t>((drop - 1.3) * kRate);
    const size_t span = static_cast<size_t>(1.1 * kRate);
    const size_t end = static_cast<size_t>((drop + 5.0) * kRate);
    if (drop - 1.3 < board || end > heard.Frames()) {
      std::fprintf(stderr, "effects_check: the round at %.2f s lies outside the board's music\n", drop);
      status = 2;
      continue;
    }
    const long guess = std::lround((drop - 1.3 - board) * kRate);
    const long at = FindMusic(heard, before, span, music, guess, kRate / 2);
    auto musicAt = [&](size_t f, bool left) {
      const long n = static_cast<long>(music.Frames());
      const long m = ((at + static_cast<long>(f) - static_cast<long>(before)) % n + n) % n;
      return (left ? music.left : music.right)[static_cast<size_t>(m)];
    };
    // The music's level in the mix over frames [from, to), by least squares.
    auto gainOver = [&](size_t from, size_t to) {
      double both = 0, alone = 0;
      for (size_t f = from; f < to; ++f) {
        both += heard.left[f] * musicAt(f, true) + heard.right[f] * musicAt(f, false);
        alone += musicAt(f, true) * musicAt(f, true) + musicAt(f, false) * musicAt(f, false);
      }
      return alone > 0 ? both / alone : 0.0;
    };
    // The music as heard, followed 10 ms at a time (each block's level fitted over the 50 ms
    // round it), and what is left when it is taken away: the effects.
    Stereo musicHeard, effects;
    for (size_t from = before; from < end; from += block) {
      const size_t to = std::min(from + block, end);
      const double gain = gainOver(from >= 2 * block ? from - 2 * block : 0, std::min(to + 2 * block, heard.Frames()));
      for (size_t f = from; f < to; ++f) {
        const float l = static_cast<float>(gain) * musicAt(f, true), r = static_cast<float>(gain) * musicAt(f, false);
        musicHeard.left.push_back(l);
        musicHeard.right.push_back(r);
        effects.left.push_back(heard.left[f] - l);
        effects.right.push_back(heard.right[f] - r);
      }
    }
    double left = 0, all = 0, musicPower = 0;
    for (size_t f = 0; f < span; ++f) {
      left += effects.left[f] * effects.left[f] + effects.right[f] * effects.right[f];
      all += heard.left[before + f] * heard.left[before + f] + heard.right[before + f] * heard.right[before + f];
      musicPower += musicHeard.left[f] * musicHeard.left[f] + musicHeard.right[f] * musicHeard.right[f];
    }
    const double fit = 10 * std::log10(std::max(left, 1e-12) / std::max(all, 1e-12));
    // Each effect begins where the effects rise over the music's own power, 10 ms at a time,
    // within 50 ms of 200 ms or more under a tenth of it.
    const double loud = musicPower / static_cast<double>(span) * static_cast<double>(block);
    std::vector<size_t> starts;
    int quiet = 0, quietBefore = 0, since = 0;
    for (size_t from = span; from + block <= effects.Frames(); from += block) {
      double power = 0;
      for (size_t f = from; f < from + block; ++f)
        power += effects.left[f] * effects.left[f] + effects.right[f] * effects.right[f];
      if (power < 0.1 * loud) {
        ++quiet;
        continue;
      }
      if (quiet > 0) {
        quietBefore = quiet;
        since = 0;
      }
      quiet = 0;
      if (power > loud && quietBefore >= 20 && since <= 5) {
        starts.push_back(from - static_cast<size_t>(since) * block);
        quietBefore = 0;
      }
      ++since;
    }
    for (size_t k = 0; k < starts.size(); ++k) {
      const size_t start = starts[k];
      const size_t last = std::min(k + 1 < starts.size() ? starts[k + 1] : effects.Frames(),
                                   start + static_cast<size_t>(0.9 * kRate));
      const double musicLoudness = Momentary(musicHeard, start - moment);
      const double loudest = LoudestMoment(effects, start, last);
      std::printf("drop %.2f effect %zu at %.2f music %.2f loudest %.2f over %.2f fit %.1f\n", drop, k,
                  static_cast<double>(before + start) / kRate, musicLoudness, loudest,
                  loudest - musicLoudness, fit);
    }
  }
  return status;
}
