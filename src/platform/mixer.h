// The mixer: any number of channels summed into the audio device's buffer.
// The game thread starts and stops channels; the device's thread calls Mix.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform.h"
#include "sound.h"

struct Channel {
  int id = 0;  // unique in the run, from 1, in order of creation
  // Below: the mixer's, guarded by its lock.
  SoundHandle sound;
  bool playing = false;
  uint64_t position = 0;  // source frames, 32.32 fixed point
  int faded = 0;          // frames of its fade-in heard so far
};

// How the mixer sets the sounds against each other and keeps their sum in range.
struct MixLevels {
  float music = 1.0f;    // gain of looping sounds
  float effects = 1.0f;  // gain of sounds played once
  // A sound starts from silence and a stopped one dies away, each over this many device
  // frames, so that neither makes a step in the waveform.
  int fadeFrames = 0;
  // The sum never passes the ceiling (a share of full scale): the limiter sees this many
  // frames ahead, so it lowers the gain smoothly before a loud moment instead of cutting
  // the moment's peaks off. The output comes this many frames late.
  float ceiling = 1.0f;
  int lookAheadFrames = 0;
  int releaseFrames = 1;  // time constant of the gain's return after a loud moment
  // While an effect sounds the music makes room for it: its gain falls to duck (1: it
  // never does) with a time constant of duckFrames, stays there for duckHoldFrames after
  // the last effect has ended, so that a run of effects holds it down rather than pumping
  // it, and comes back with a time constant of duckReturnFrames.
  float duck = 1.0f;
  int duckFrames = 1;
  int duckHoldFrames = 0;
  int duckReturnFrames = 1;
};

// The game's mix at 44.1 kHz: the music 4 dB down and the effects 1 dB down, so that an
// effect stands over the music and the two together seldom reach the ceiling at -1 dBFS;
// fades of 4 ms and a look-ahead of 1.5 ms, both too short to be heard as such. Under an
// effect the music falls 2.5 dB within about 10 ms; it stays down through a round, whose
// effects come a second or so apart, and comes back over about two seconds once the
// effects have been quiet for 1.2 s.
MixLevels GameMixLevels();

class Mixer {
 public:
  // deviceRate 0: no audio device; channels never play and Mix is never called.
  explicit Mixer(int deviceRate = 0, const MixLevels& levels = GameMixLevels());

  int DeviceRate() const { return deviceRate_; }
  void SetDeviceRate(int rate);

  ChannelHandle NewChannel();
  // Starts the sound from its beginning on the channel (unless there is no device).
  void Start(const ChannelHandle& channel, const SoundHandle& sound);
  // The channel stops playing at once; what it played dies away over the fade.
  void Stop(const ChannelHandle& channel);
  bool Playing(const ChannelHandle& channel);
  void StopAll();

  // Fills frames stereo frames (interleaved left, right) with the sum of all playing
  // channels, resampled to the device rate, each at its level, and limited to the
  // ceiling. A sound that ends stops its channel; a looping one wraps to its start. Music
  // still being decoded is played as far as it is decoded, and its channel waits there,
  // silent, until more is.
  void Mix(int16_t* out, int frames);
  // The same mix with every frame worked out in full, no shortcut taken: what Mix gives,
  // sample for sample, the longhand that Mix is checked against.
  void MixEachFrame(int16_t* out, int frames);

 private:
  // A stopped channel's sound, heard on for the rest of its fade.
  struct Tail {
    SoundHandle sound;
    uint64_t position = 0;
    int left = 0;  // frames of the fade to go
  };

  // A look-ahead limiter. Each frame needs a gain that keeps it under the ceiling. The gain
  // applied to a frame leaving the delay line is the smallest need over the frames still in
  // it, averaged over the look-ahead: the average of values that are each no larger than
  // the leaving frame's need is no larger either, so no frame passes the ceiling, and the
  // gain moves in straight ramps rather than jumps.
  class Limiter {
   public:
    void Reset(const MixLevels& levels);
    // Limits count frames in place. While the limiter is steady (no frame in its window
    // needing less than 1, the held need where its return towards 1 leaves it unchanged and
    // every recent need the same) and the frames coming in stay under the ceiling, each
    // frame would only be delayed and set at one gain, the same for all (1 at rest): that is
    // all that is done then, and the limiter is left as working each frame out in full would
    // have left it.
    void Process(float* frames, int count);
    // The same, each frame worked out in full.
    void ProcessEachFrame(float* frames, int count);

   private:
    // One frame worked out in full. Straight: the window is searched for its least need and
    // the ring of needs for one under 1, where otherwise the counts below say so at once.
    template <bool straight>
    void Step(float* frame);
    float Recovered(float least) const;
    bool Steady() const { return ownOnes_ >= span_ && sameNeeds_ >= span_ && Recovered(1.0f) == held_; }

    float ceiling_ = 1.0f;
    int span_ = 1;  // look-ahead frames + 1
    float recovery_ = 0.0f;
    std::vector<float> delayed_;  // stereo frames, a ring of span_
    std::vector<float> needs_;    // the smallest recent need, a ring of span_
    double needSum_ = 0;
    float held_ = 1.0f;  // the smallest need in the window, returning towards 1
    std::vector<float> window_;  // each frame's own need, a ring of span_
    int at_ = 0;
    // How many of the latest frames, up to span_, had an own need of exactly 1, and how
    // many were given the need held now: at span_, the whole window holds ones and all the
    // needs are the held one.
    int ownOnes_ = 0;
    int sameNeeds_ = 0;
  };

  // The music's gain under the effects.
  class Ducker {
   public:
    void Reset(const MixLevels& levels);
    // Adds count frames of music (stereo pairs) into sum, an effect sounding in the first
    // keyed of them.
    void AddUnder(const float* music, float* sum, int count, int keyed);

   private:
    float duck_ = 1.0f;
    float down_ = 1.0f, back_ = 1.0f;  // the share of the way to the target gone a frame
    int holdFrames_ = 0;
    float gain_ = 1.0f;
    int hold_ = 0;  // frames the music stays down after the last effect
  };

  void MixInto(int16_t* out, int frames, bool eachFrame);

  void StartTail(Channel& channel);

  std::mutex lock_;
  int deviceRate_;
  MixLevels levels_;
  int nextId_ = 1;
  // Channels started and not yet stopped by the game thread. A sound that ends in Mix only
  // clears playing; the game thread's next call drops the channel, so no channel or sound
  // is freed on the device's thread. Finished tails are dropped the same way.
  std::vector<ChannelHandle> active_;
  std::vector<Tail> tails_;
  std::vector<float> sum_;
  std::vector<float> music_;  // the music's sum, before it is ducked under the effects
  Limiter limiter_;
  Ducker ducker_;
};
