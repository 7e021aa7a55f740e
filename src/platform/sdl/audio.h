// The sound device and the mixer that feeds it (audio.cpp).
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "mixer.h"
#include "sound_level.h"

namespace sdl {

// For the probes and tests, never the game: a function told of every buffer the mixer has
// filled for the device, on the device's thread, as the device is handed it.
using BufferObserver = void (*)(const int16_t* samples, int frames);

// The run's audio device, the game's mixer that feeds it and the level the mix is heard at:
// the run's backend holds one (backend_state.h), from the platform's start to its end, and
// its calls are made on the program's thread.
class Audio {
 public:
  // The game's channels are made and started in it through platform.h on the program's
  // thread, the device's callback mixes from it on the device's thread, and Tend keeps it at
  // a lost device's pace on the program's thread.
  Mixer mixer;
  // Set by the sound's key and the page, applied by the device's callback to each buffer.
  SoundLevel level;

  // Called by the first present: the device is opened once a run; without one the game
  // runs silent and says so once.
  void Open();
  // Called by the first OpenDisplay, before the device opens: the sounds the game plays
  // from then on wait in the mixer for the device.
  void Await();
  // Called as the program ends, and again as the backend lets go of the audio; false when
  // the device was left closing on a thread of its own, and SDL must not close it again.
  bool Close();
  // Called by input.cpp when SDL says a device went away: the mixer carries on without it.
  void DeviceRemoved(Uint32 removed);
  // Called at each present: a lost device is tried again now and then, and the mixer kept
  // at the device's pace meanwhile.
  void Tend();
  // For the probes and tests, never the game: the function told of every buffer from now
  // on (a probe sets it before the first display opens the device); null tells no one.
  void ObserveBuffers(BufferObserver observer);

 private:
  friend struct AudioRelease;

  // A lost device: the mixer keeps its channels and its rate, and the game thread moves
  // them on through the time without a device, so the sound goes on where it would have
  // been.
  struct Lost {
    bool now = false;
    int64_t retryAt = 0;
    int64_t retryWait = 0;  // set as the device is lost
    int64_t mixedTo = 0;
    std::vector<int16_t> scratch;
  };

  // SDL's callback, on the device's thread, with this object for its userdata.
  static void FeedMixer(void* audio, Uint8* stream, int bytes);
  void Feed(Uint8* stream, int bytes);
  bool OpenDevice();
  bool CloseDevice();
  void CarryOnSilently(int64_t now);

  SDL_AudioDeviceID device = 0;
  bool started = false;
  // A close was left waiting on a device's thread: SDL must not close that device again,
  // and the thread may yet call FeedMixer with this object.
  bool abandoned = false;
  // False once the device's thread may no longer touch the mixer.
  std::atomic<bool> feeding{false};
  std::atomic<BufferObserver> bufferObserver{nullptr};
  // Counts the device thread's calls, fed or not: a close made in place waits for it to move.
  std::atomic<unsigned> deviceCalls{0};
  Lost lost;
};

// How the backend lets go of its audio as the program ends (or exit() ends it from
// elsewhere): the device is closed first, so that its thread no longer reads the mixer, and
// the audio destroyed; where a close was left waiting on the device's thread, that thread
// may still call the device's callback with it, and the audio is kept, not destroyed.
struct AudioRelease {
  void operator()(Audio* audio) const;
};
using AudioHold = std::unique_ptr<Audio, AudioRelease>;

}  // namespace sdl
