/*
 * Measures a stereo take through libebur128. Each measure opens a meter of its own in the mode it
 * needs, feeds it frames in order of time, asks for the result and lets the meter free itself on
 * return. The take is only read, and nothing is kept between calls.
 */
#include "sfx_loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace sfx {

namespace {

struct MeterFree {
  void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};
using Meter = std::unique_ptr<ebur128_state, MeterFree>;

Meter NewMeter(int mode) {
  Meter meter(ebur128_init(2, kRate, mode));
  if (!meter) throw std::runtime_error("the loudness meter cannot start");
  return meter;
}

// Feeds frames [first, first + count) of the take, or silence past its ends.
void Feed(ebur128_state* meter, const Take& take, int first, int count) {
  std::vector<float> frames(static_cast<size_t>(count) * 2, 0.0f);
  for (int i = 0; i < count; ++i) {
    const int at = first + i;
    if (at < 0 || at >= take.frames) continue;
    frames[2 * static_cast<size_t>(i)] = take.left[at];
    frames[2 * static_cast<size_t>(i) + 1] = take.right[at];
  }
  ebur128_add_frames_float(meter, frames.data(), static_cast<size_t>(count));
}

}  // namespace

double IntegratedLoudness(const Take& take) {
  Meter meter = NewMeter(EBUR128_MODE_I);
  Feed(meter.get(), take, 0, take.frames);
  double loudness = -HUGE_VAL;
  ebur128_loudness_global(meter.get(), &loudness);
  return loudness;
}

double LoudestMomentLoudness(const Take& take) {
  Meter meter = NewMeter(EBUR128_MODE_M);
  const int window = kRate * 4 / 10, hop = kRate / 100;
  double loudest = -HUGE_VAL;
  // The silence fed first fills the meter's 400 ms window, so even a click is judged over a full
  // window. Readings wait until that lead-in is over, then follow every 10 ms until the window has
  // passed the take's last frame.
  for (int first = -window; first < take.frames + hop; first += hop) {
    Feed(meter.get(), take, first, hop);
    double moment = -HUGE_VAL;
    if (first + hop >= 0 && ebur128_loudness_momentary(meter.get(), &moment) == EBUR128_SUCCESS) {
      loudest = std::max(loudest, moment);
    }
  }
  return loudest;
}

double TruePeakDb(const Take& take) {
  Meter meter = NewMeter(EBUR128_MODE_TRUE_PEAK);
  Feed(meter.get(), take, 0, take.frames);
  double peak = 0;
  for (unsigned channel = 0; channel < 2; ++channel) {
    double p = 0;
    ebur128_true_peak(meter.get(), channel, &p);
    peak = std::max(peak, p);
  }
  // The floor keeps the logarithm away from zero: a silent take reads -180 dB.
  return 20.0 * std::log10(std::max(peak, 1e-9));
}

}  // namespace sfx
