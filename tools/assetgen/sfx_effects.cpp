#include "sfx_effects.h"

#include <algorithm>
#include <cmath>

#include "sfx_loudness.h"
#include "sfx_sequencer.h"

namespace sfx {

namespace {

// Stored as PCM, effects need no room for an encoder's overshoot.
constexpr float kEffectTruePeakDb = -1.5f;
// Every effect file is as loud at its loudest moment as the music is over its loop: the
// mixer sets the effects over the music.
constexpr float kEffectLoudness = -16.0f;

// The game lets the skull go and it strikes its first peg six of its frames later.
constexpr float kFirstStrike = 0.1f;
// How far the opening, the drop and that strike together, may stand over a single effect.
constexpr float kOpeningOver = 0.4f;

int Frames(float seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

Voice Tone(Wave wave, float attack, float decay, float sustain, float release, float gain) {
  Voice v;
  v.wave = wave;
  v.envelope = {attack, decay, sustain, release};
  v.gain = gain;
  return v;
}

void Strike(const Voice& voice, float pitch, float velocity, float at, float held, uint32_t seed,
            Take& take) {
  Play(voice, pitch, velocity, Frames(at), std::max(1, Frames(held)), seed, take);
}

// One knock of bone: a hollow body, a bright ring above it and a burst of grit.
void Clack(float at, float pitch, float velocity, float pan, float length, uint32_t seed,
           Take& take) {
  Voice body = Tone(Wave::Triangle, 0.0003f, 0.022f * length, 0.0f, 0.015f, 0.8f);
  body.punch = 7;
  body.punchTime = 0.004f;
  body.pan = pan;
  Voice ring = Tone(Wave::Triangle, 0.0003f, 0.011f * length, 0.0f, 0.01f, 0.45f);
  ring.punch = 3;
  ring.punchTime = 0.003f;
  ring.pan = pan;
  Voice grit = Tone(Wave::Noise, 0.0002f, 0.005f * length, 0.0f, 0.008f, 0.7f);
  grit.highpass = 1200;
  grit.lowpass = 7000;
  grit.pan = pan;
  Strike(body, pitch, velocity, at, 0.03f * length, seed, take);
  Strike(ring, pitch + 15.5f, velocity, at, 0.02f * length, seed + 1, take);
  Strike(grit, 127, velocity, at, 0.01f * length, seed + 2, take);
}

// Brings an effect to its loudness, judged over its loudest moment, and ends it at rest. The
// limiter's smooth gain rounds off the first instant of a strike, so a short sound carries
// its weight in its body rather than in one spike, without the folded harmonics a clipping
// curve would add.
void Finish(Take& take) {
  float inLeft = 0, inRight = 0, outLeft = 0, outRight = 0;  // a blocker of any slow drift
  for (int i = 0; i < take.frames; ++i) {
    outLeft = take.left[i] - inLeft + 0.998f * outLeft;
    outRight = take.right[i] - inRight + 0.998f * outRight;
    inLeft = take.left[i];
    inRight = take.right[i];
    take.left[i] = outLeft;
    take.right[i] = outRight;
  }
  const int fade = std::min(take.frames, Frames(0.005f));
  for (int i = 0; i < take.frames; ++i) {
    const float tail =
        std::min(1.0f, static_cast<float>(take.frames - 1 - i) / static_cast<float>(fade));
    take.left[i] *= tail;
    take.right[i] *= tail;
  }
  SetLoudness(take, LoudestMomentLoudness, kEffectLoudness, kEffectTruePeakDb);
}

}  // namespace

Take HitSound() {
  Take take(Frames(0.09f), false);
  Clack(0.0f, 79, 1.0f, 0.0f, 1.0f, 11, take);
  Voice knock = Tone(Wave::Triangle, 0.0005f, 0.018f, 0.0f, 0.02f, 0.45f);
  knock.punch = 12;
  knock.punchTime = 0.008f;
  Strike(knock, 55, 1.0f, 0.0f, 0.03f, 14, take);
  // The body: the peg's wood giving a low thud under the bone's click, where the music's
  // melody leaves room.
  Voice body = Tone(Wave::Triangle, 0.001f, 0.035f, 0.0f, 0.03f, 0.4f);
  body.punch = 9;
  body.punchTime = 0.012f;
  Strike(body, 45, 1.0f, 0.0f, 0.045f, 15, take);
  Finish(take);
  return take;
}

Take DropSound() {
  Take take(Frames(0.3f), false);
  Noise chance(2024);
  Voice thock = Tone(Wave::Triangle, 0.0005f, 0.03f, 0.0f, 0.03f, 0.5f);
  thock.punch = 10;
  thock.punchTime = 0.01f;
  Strike(thock, 50, 1.0f, 0.0f, 0.04f, 3, take);
  // The knocks come faster and fainter as the rattle settles; they hush while the skull
  // strikes its first peg and patter on, faint, behind it.
  float at = 0.004f, gap = 0.034f, velocity = 1.0f;
  for (uint32_t knock = 0; at < 0.26f; ++knock) {
    const float pitch = 76 + 8 * chance.Uniform();
    const float pan = 0.5f * chance.Signed();
    const bool underStrike = at > kFirstStrike - 0.02f && at < kFirstStrike + 0.06f;
    const float heard = underStrike ? 0.25f : at > kFirstStrike ? 0.6f : 1.0f;
    Clack(at, pitch, velocity * heard, pan, 0.55f + 0.3f * chance.Uniform(), 100 + 3 * knock,
          take);
    at += gap * (0.85f + 0.3f * chance.Uniform());
    gap *= 0.9f;
    velocity *= 0.88f;
  }
  Finish(take);
  // The drop and the first strike are heard as one sound, the round's opening: leveled
  // together, they stand over the music as a single effect does, a little more at most.
  const Take hit = HitSound();
  const int strikeAt = Frames(kFirstStrike);
  auto opening = [&](float gain) {
    Take both(std::max(take.frames, strikeAt + hit.frames), false);
    for (int i = 0; i < take.frames; ++i) {
      both.left[i] = gain * take.left[i];
      both.right[i] = gain * take.right[i];
    }
    for (int i = 0; i < hit.frames; ++i) {
      both.left[strikeAt + i] += hit.left[i];
      both.right[strikeAt + i] += hit.right[i];
    }
    return LoudestMomentLoudness(both);
  };
  float quiet = -40, loud = 0;  // dB, the drop's gain
  for (int round = 0; round < 24; ++round) {
    const float middle = 0.5f * (quiet + loud);
    (opening(FromDb(middle)) > kEffectLoudness + kOpeningOver ? loud : quiet) = middle;
  }
  const float gain = FromDb(quiet);
  for (float& s : take.left) s *= gain;
  for (float& s : take.right) s *= gain;
  return take;
}

Take WonSound() {
  Take take(Frames(0.8f), false);
  Noise chance(777);
  const float rising[] = {79, 84, 88, 91, 96, 100};  // G5 up to E7, a C major arpeggio
  for (int i = 0; i < 6; ++i) {
    const float at = 0.055f * static_cast<float>(i);
    Voice bell = Tone(Wave::Pulse, 0.001f, 0.16f, 0.0f, 0.2f, 0.34f);
    bell.duty = 0.25f;
    bell.lowpass = 9000;
    bell.pan = i % 2 ? 0.3f : -0.3f;
    Strike(bell, rising[i], 1.0f, at, 0.12f, 0, take);
    Voice metal = Tone(Wave::Triangle, 0.0005f, 0.07f, 0.0f, 0.08f, 0.16f);
    metal.pan = -bell.pan;
    Strike(metal, rising[i] + 17.6f, 1.0f, at, 0.06f, 0, take);
  }
  Voice shine = Tone(Wave::Pulse, 0.002f, 0.25f, 0.0f, 0.3f, 0.3f);
  shine.duty = 0.125f;
  shine.vibrato = 0.35f;
  shine.vibratoRate = 11;
  shine.vibratoDelay = 0.02f;
  shine.lowpass = 9000;
  for (float pitch : {96.0f, 100.0f, 103.0f}) Strike(shine, pitch, 0.8f, 0.33f, 0.12f, 0, take);
  // Coins landing: short high pings scattered after the rise.
  for (uint32_t coin = 0; coin < 12; ++coin) {
    const float at = 0.08f + 0.55f * chance.Uniform();
    Voice ping =
        Tone(Wave::Triangle, 0.0003f, 0.02f + 0.02f * chance.Uniform(), 0.0f, 0.03f, 0.14f);
    ping.pan = 0.8f * chance.Signed();
    Strike(ping, 98 + 10 * chance.Uniform(), 1.0f - at, at, 0.03f, 0, take);
  }
  Finish(take);
  return take;
}

Take OutSound() {
  Take take(Frames(0.7f), false);
  Voice chirp = Tone(Wave::Pulse, 0.002f, 0.1f, 0.8f, 0.02f, 0.5f);
  chirp.duty = 0.5f;
  chirp.glide = 40;
  chirp.lowpass = 3500;
  Strike(chirp, 67, 1.0f, 0.0f, 0.07f, 0, take);

  Voice fall = Tone(Wave::Pulse, 0.004f, 0.3f, 0.75f, 0.08f, 0.5f);
  fall.duty = 0.5f;
  fall.dutyDrift = -0.55f;
  fall.glide = -30;
  fall.vibrato = 0.6f;
  fall.vibratoRate = 8;
  fall.vibratoDelay = 0.04f;
  fall.lowpass = 3000;
  Strike(fall, 72, 1.0f, 0.11f, 0.48f, 0, take);
  Voice under = fall;
  under.wave = Wave::Triangle;
  under.gain = 0.35f;
  Strike(under, 60, 1.0f, 0.11f, 0.48f, 0, take);
  Finish(take);
  return take;
}

}  // namespace sfx
