#include "sfx_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sfx {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Smooths a pulse's edges over one sample so high notes do not alias into hiss.
float EdgeCorrection(float phase, float step) {
  if (phase < step) {
    const float t = phase / step;
    return t + t - t * t - 1.0f;
  }
  if (phase > 1.0f - step) {
    const float t = (phase - 1.0f) / step;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

float OnePoleCoefficient(float hz) { return 1.0f - std::exp(-kTwoPi * hz / kRate); }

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

  const float lowKeep = voice.lowpass > 0 ? OnePoleCoefficient(voice.lowpass) : 1.0f;
  const float highKeep = voice.highpass > 0 ? OnePoleCoefficient(voice.highpass) : 0.0f;

  Noise noise(seed);
  float phase = voice.wave == Wave::Triangle ? 0.25f : 0.0f;  // a triangle starts at zero
  float held = noise.Signed();
  float duty = voice.duty;
  const float dutyStep = voice.dutyDrift / kRate;
  float level = env.attack > 0 ? 0.0f : 1.0f;
  bool attacking = env.attack > 0;
  float releaseStep = 0;
  float punch = voice.punch;
  float vibratoPhase = 0;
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

    float sample;
    switch (voice.wave) {
      case Wave::Pulse: {
        float edge = phase + 1.0f - duty;
        if (edge >= 1.0f) edge -= 1.0f;
        sample = (phase < duty ? 1.0f : -1.0f) + EdgeCorrection(phase, step) -
                 EdgeCorrection(edge, step) - (2.0f * duty - 1.0f);
        duty = std::clamp(duty + dutyStep, 0.05f, 0.95f);
        break;
      }
      case Wave::Triangle:
        sample = 1.0f - 4.0f * std::fabs(phase - 0.5f);
        break;
      case Wave::Noise:
      default:
        sample = held;
        break;
    }
    phase += step;
    if (phase >= 1.0f) {
      phase -= 1.0f;
      held = noise.Signed();
    }
    if (voice.wave == Wave::Noise && step >= 0.5f) held = noise.Signed();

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
