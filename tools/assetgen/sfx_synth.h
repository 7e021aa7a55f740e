// The generator's voices: pulse, triangle, sine and noise, each shaped by an envelope and played
// note by note into a stereo take.
#pragma once

#include <cstdint>
#include <vector>

namespace sfx {

constexpr int kRate = 44100;

// A stereo stretch of sound. A looping take is a circle: whatever a note leaves ringing past
// the end is heard again from the start, so the loop's join is as smooth as any other moment.
struct Take {
  Take(int frames, bool loops) : frames(frames), loops(loops), left(frames), right(frames) {}
  int frames;
  bool loops;
  std::vector<float> left, right;
};

// A sine holds no harmonics at all: the round, breathy tone of a flute or a struck glass.
enum class Wave : uint8_t { Pulse, Triangle, Noise, Sine };

struct Envelope {
  float attack = 0.005f;  // seconds from silence to full
  float decay = 0.2f;     // time constant of the fall from full towards sustain
  float sustain = 0.7f;   // level held while the note is down
  float release = 0.1f;   // seconds from the level at note-off to silence
};

struct Voice {
  Wave wave = Wave::Pulse;
  float duty = 0.5f;    // share of each pulse cycle spent high
  float dutyDrift = 0;  // change of duty a second
  Envelope envelope;
  float gain = 1;
  float pan = 0;          // -1 left, 0 centre, 1 right
  float vibrato = 0;      // depth in semitones
  float vibratoRate = 5;  // Hz
  float vibratoDelay = 0.2f;
  float punch = 0;  // semitones above the note at its onset, falling away
  float punchTime = 0.02f;
  float glide = 0;     // semitones a second, for slides
  float lowpass = 0;   // Hz, 0 for none
  float highpass = 0;  // Hz, 0 for none
};

// Frequency of a MIDI-numbered pitch (69 is A4, 440 Hz).
float PitchHz(float pitch);

// The generator's own noise: the same seed gives the same sequence on every machine.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
  uint32_t Bits();
  float Uniform() { return static_cast<float>(Bits() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
  float Signed() { return Uniform() * 2.0f - 1.0f; }                                  // [-1, 1)

 private:
  uint32_t state_;
};

// Plays one note: held for gateFrames, then released. A noise voice draws its noise from seed.
void Play(const Voice& voice, float pitch, float velocity, int startFrame, int gateFrames,
          uint32_t seed, Take& take);

}  // namespace sfx
