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
};

class Mixer {
 public:
  // deviceRate 0: no audio device; channels never play and Mix is never called.
  explicit Mixer(int deviceRate = 0);

  int DeviceRate() const { return deviceRate_; }
  void SetDeviceRate(int rate);

  ChannelHandle NewChannel();
  // Starts the sound from its beginning on the channel (unless there is no device).
  void Start(const ChannelHandle& channel, const SoundHandle& sound);
  void Stop(const ChannelHandle& channel);
  bool Playing(const ChannelHandle& channel);
  void StopAll();

  // Fills frames stereo frames (interleaved left, right) with the sum of all playing
  // channels, resampled to the device rate and clipped to 16 bits. A sound that ends
  // stops its channel; a looping one wraps to its start.
  void Mix(int16_t* out, int frames);

 private:
  std::mutex lock_;
  int deviceRate_;
  int nextId_ = 1;
  // Channels started and not yet stopped by the game thread. A sound that ends in Mix only
  // clears playing; the game thread's next call drops the channel, so no channel or sound
  // is freed on the device's thread.
  std::vector<ChannelHandle> active_;
  std::vector<int32_t> sum_;
};
