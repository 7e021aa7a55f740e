#include "sfx_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sfx {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

float OnePoleCoefficient(float hz) { return 1.0f - std::exp(-kTwoPi * hz / kRate); }

// Band-limited edges. A naive oscillator jumps (a pulse) or turns (a triangle) between two
// samples, and the harmonics of that corner above half the rate fold back as tones that
// belong to no note. Each jump is smoothed by adding, on the samples around it, the
// difference between a step that holds no harmonics past 0.4 of the rate and the naive step
// (and each turn likewise with the integral of that difference), placed at the exact
// instant of the jump between the samples.
constexpr int kEdgeHalf = 16;     // samples either side of the instant
constexpr int kEdgePhases = 128;  // table points a sample
constexpr double kEdgeCutoff = 0.4;  // of the rate

struct EdgeTables {
  // The band-limited step, from 0 to 1, and its integral, the band-limited ramp, both smooth:
  // the naive step and ramp, which have corners, are taken off at the point of use.
  std::vector<float> step, ramp;
};

EdgeTables MakeEdgeTables() {
  const int points = 2 * kEdgeHalf * kEdgePhases + 1;
  const double spacing = 1.0 / kEdgePhases;
  std::vector<double> impulse(points);
  for (int i = 0; i < points; ++i) {
    const double t = (i - kEdgeHalf * kEdgePhases) * spacing;  // in samples
    const double x = 2 * kEdgeCutoff * t;
    const double sinc = x == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
    const double w = static_cast<double>(i) / (points - 1);  // Blackman window
    const double window =
        0.42 - 0.5 * std::cos(2 * std::numbers::pi * w) + 0.08 * std::cos(4 * std::numbers::pi * w);
    impulse[i] = sinc * window;
  }
  // Running integrals (trapezoids): the step from the impulse, the ramp from the step.
  std::vector<double> step(points), ramp(points);
  for (int i = 1; i < points; ++i) step[i] = step[i - 1] + 0.5 * spacing * (impulse[i - 1] + impulse[i]);
  for (double& s : step) s /= step.back();
  for (int i = 1; i < points; ++i) ramp[i] = ramp[i - 1] + 0.5 * spacing * (step[i - 1] + step[i]);
  // The ramp ends exactly where the naive ramp does, so that nothing is left after a turn.
  const double lean = (ramp.back() - kEdgeHalf) / (2.0 * kEdgeHalf);
  EdgeTables tables{std::vector<float>(points), std::vector<float>(points)};
  for (int i = 0; i < points; ++i) {
    tables.step[i] = static_cast<float>(step[i]);
    tables.ramp[i] = static_cast<float>(ramp[i] - lean * (i * spacing));
  }
  return tables;
}

const EdgeTables& Edges() {
  static const EdgeTables tables = MakeEdgeTables();
  return tables;
}

float Lookup(const std::vector<float>& table, double t) {
  const double x = std::clamp((t + kEdgeHalf) * kEdgePhases, 0.0, static_cast<double>(table.size() - 1));
  const int i = std::min(static_cast<int>(x), static_cast<int>(table.size()) - 2);
  const float f = static_cast<float>(x - i);
  return table[i] + f * (table[i + 1] - table[i]);
}

enum class Corner { jump, turn };

// Adds, around the instant at (a sample index with its fraction), the band-limited corner
// less the naive one, of the given size: the height of a jump, the change of slope a sample
// of a turn.
void AddCorner(std::vector<float>& wave, Corner corner, double at, float size) {
  const EdgeTables& edges = Edges();
  const int first = std::max(0, static_cast<int>(std::ceil(at - kEdgeHalf)));
  const int last = std::min(static_cast<int>(wave.size()) - 1, static_cast<int>(std::floor(at + kEdgeHalf)));
  for (int k = first; k <= last; ++k) {
    const double t = k - at;
    const float residual = corner == Corner::jump
                               ? Lookup(edges.step, t) - (t >= 0 ? 1.0f : 0.0f)
                               : Lookup(edges.ramp, t) - static_cast<float>(std::max(t, 0.0));
    wave[k] += size * residual;
  }
}

}  // namespace

float PitchHz(float pitch) { return 440.0f * std::exp2((pitch - 69.0f) / 12.0f); }

uint32_t Noise::Bits() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

void Play(const Voice& voice, float pitch, float velocity, int startFrame, int gateFrames,
          uint32_t seed, Take& take) {
  const Envelope& env = voice.envelope;
  const int releaseFrames = std::max(1, static_cast<int>(env.release * kRate));
  const int totalFrames = gateFrames + releaseFrames;
  const float attackStep = env.attack > 0 ? 1.0f / (env.attack * kRate) : 1.0f;
  const float decayKeep = std::exp(-1.0f / (std::max(env.decay, 1e-4f) * kRate));

  const float angle = (std::clamp(voice.pan, -1.0f, 1.0f) + 1.0f) * std::numbers::pi_v<float> / 4;
  const float amp = voice.gain * velocity;
  const float toLeft = amp * std::cos(angle) * std::numbers::sqrt2_v<float>;
  const float toRight = amp * std::sin(angle) * std::numbers::sqrt2_v<float>;

  const float baseStep = PitchHz(pitch) / kRate;
  const bool bends = voice.vibrato != 0 || voice.punch != 0 || voice.glide != 0;
  const float punchKeep = std::exp(-1.0f / (std::max(voice.punchTime, 1e-4f) * kRate));
  const float vibratoStep = voice.vibratoRate / kRate;
  const int vibratoStart = static_cast<int>(voice.vibratoDelay * kRate);
  const float vibratoFadeIn = 1.0f / (0.25f * kRate);

  // The oscillator first, its edges band-limited; the filters and the envelope after.
  std::vector<float> wave(static_cast<size_t>(totalFrames), 0.0f);
  Noise noise(seed);
  float phase = voice.wave == Wave::Triangle ? 0.25f : 0.0f;  // a triangle starts at zero
  float held = noise.Signed();
  float duty = voice.duty;
  const float dutyStep = voice.dutyDrift / kRate;
  float punch = voice.punch;
  float vibratoPhase = 0;
  for (int i = 0; i < totalFrames; ++i) {
    float step = baseStep;
    if (bends) {
      float semitones = punch + voice.glide * (static_cast<float>(i) / kRate);
      punch *= punchKeep;
      if (voice.vibrato != 0 && i > vibratoStart) {
        const float depth = voice.vibrato * std::min(1.0f, (i - vibratoStart) * vibratoFadeIn);
        semitones += depth * std::sin(kTwoPi * vibratoPhase);
        vibratoPhase += vibratoStep;
        if (vibratoPhase >= 1.0f) vibratoPhase -= 1.0f;
      }
      step = baseStep * std::exp2(semitones / 12.0f);
    }
    step = std::min(step, 0.5f);

    switch (voice.wave) {
      case Wave::Pulse:
        wave[i] += (phase < duty ? 1.0f : -1.0f) - (2.0f * duty - 1.0f);
        break;
      case Wave::Triangle:
        wave[i] += 1.0f - 4.0f * std::fabs(phase - 0.5f);
        break;
      case Wave::Sine:
        wave[i] += std::sin(kTwoPi * phase);
        break;
      case Wave::Noise:
      default:
        wave[i] += held;
        break;
    }

    // Where the wave jumps or turns before the next sample, and by how much.
    const float next = phase + step;
    const double inside = static_cast<double>(i);
    switch (voice.wave) {
      case Wave::Pulse: {
        const float nextDuty = std::clamp(duty + dutyStep, 0.05f, 0.95f);
        if (phase < duty && next >= duty) {
          AddCorner(wave, Corner::jump, inside + (duty - phase) / step, -2.0f);
        }
        if (next >= 1.0f) {
          AddCorner(wave, Corner::jump, inside + (1.0f - phase) / step, 2.0f);
          if (next - 1.0f >= nextDuty) {  // a whole pulse inside one sample
            AddCorner(wave, Corner::jump, inside + (1.0f + nextDuty - phase) / step, -2.0f);
          }
        }
        duty = nextDuty;
        break;
      }
      case Wave::Triangle:
        if (phase < 0.5f && next >= 0.5f) {
          AddCorner(wave, Corner::turn, inside + (0.5f - phase) / step, -8.0f * step);
        }
        if (next >= 1.0f) AddCorner(wave, Corner::turn, inside + (1.0f - phase) / step, 8.0f * step);
        break;
      case Wave::Sine:
      case Wave::Noise:
      default:
        break;
    }
    phase = next;
    if (phase >= 1.0f) {
      phase -= 1.0f;
      const float was = held;
      held = noise.Signed();
      // Held noise steps at its rate: band-limited like a pulse's edge. Noise that changes
      // every sample is already as smooth as the rate allows.
      if (voice.wave == Wave::Noise && step < 0.5f) {
        AddCorner(wave, Corner::jump, inside + (1.0f - (phase + 1.0f - step)) / step, held - was);
      }
    }
    if (voice.wave == Wave::Noise && step >= 0.5f) held = noise.Signed();
  }

  const float lowKeep = voice.lowpass > 0 ? OnePoleCoefficient(voice.lowpass) : 1.0f;
  const float highKeep = voice.highpass > 0 ? OnePoleCoefficient(voice.highpass) : 0.0f;
  float level = env.attack > 0 ? 0.0f : 1.0f;
  bool attacking = env.attack > 0;
  float releaseStep = 0;
  float low1 = 0, low2 = 0, highTrack = 0;

  int frame = startFrame;
  if (take.loops) frame = ((frame % take.frames) + take.frames) % take.frames;
  for (int i = 0; i < totalFrames; ++i, ++frame) {
    if (frame >= take.frames) {
      if (!take.loops) break;
      frame = 0;
    }

    const float heard = level;
    if (i < gateFrames) {
      if (attacking) {
        level += attackStep;
        if (level >= 1.0f) {
          level = 1.0f;
          attacking = false;
        }
      } else {
        level = env.sustain + (level - env.sustain) * decayKeep;
      }
    } else {
      if (i == gateFrames) releaseStep = level / releaseFrames;
      level = std::max(0.0f, level - releaseStep);
    }

    float sample = wave[i];
    low1 += lowKeep * (sample - low1);
    low2 += lowKeep * (low1 - low2);
    sample = low2;
    if (voice.highpass > 0) {
      highTrack += highKeep * (sample - highTrack);
      sample -= highTrack;
    }

    sample *= heard;
    take.left[frame] += sample * toLeft;
    take.right[frame] += sample * toRight;
  }
}

}  // namespace sfx
