// The audio device, fed by the mixer from SDL's audio thread, and the game's channels.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "backend_state.h"
#include "platform.h"
#include "sdl_backend.h"
#include "sound_level.h"
#include "target.h"

namespace sdl {

namespace {

constexpr int deviceRate = 44100;
constexpr Uint16 deviceFrames = 1024;
// A device that does not close within this is left to close on its own.
constexpr auto closeWait = std::chrono::milliseconds(500);
// After a lost device, the first try to open it again, and the longest wait between tries.
constexpr int64_t firstRetryMs = 250;
constexpr int64_t longestRetryMs = 4000;

}  // namespace

// The device's thread comes here for each buffer: the audio that opened the device is its
// userdata.
void Audio::FeedMixer(void* audio, Uint8* stream, int bytes) { static_cast<Audio*>(audio)->Feed(stream, bytes); }

void Audio::Feed(Uint8* stream, int bytes) {
  deviceCalls.fetch_add(1, std::memory_order_release);
  if (!feeding.load(std::memory_order_acquire)) {
    std::memset(stream, 0, static_cast<size_t>(bytes));
    return;
  }
  int16_t* out = reinterpret_cast<int16_t*>(stream);
  const int frames = bytes / static_cast<int>(2 * sizeof(int16_t));
  mixer.Mix(out, frames);
  level.Apply(out, frames, mixer.DeviceRate());
  if (BufferObserver observer = bufferObserver.load(std::memory_order_relaxed)) observer(out, frames);
}

bool Audio::OpenDevice() {
  SDL_AudioSpec wanted{};
  wanted.freq = deviceRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = deviceFrames;
  wanted.userdata = this;
  wanted.callback = FeedMixer;
  SDL_AudioSpec got{};
  device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
  if (device == 0) return false;
  mixer.SetDeviceRate(got.freq);
  feeding.store(true, std::memory_order_release);
  SDL_PauseAudioDevice(device, 0);
  return true;
}

namespace {

void NoSound(const std::string& why) {
  std::fprintf(stderr, "quendrel: no sound: %s; the game plays on silent\n", why.c_str());
  std::fflush(stderr);
}

// True when the device closed within the wait.
bool CloseOnThreadOfItsOwn(SDL_AudioDeviceID id) {
  auto closed = std::make_shared<std::promise<void>>();
  std::future<void> done = closed->get_future();
  std::thread([id, closed] {
    SDL_CloseAudioDevice(id);
    SDL_TLSCleanup();
    closed->set_value();
  }).detach();
  return done.wait_for(closeWait) == std::future_status::ready;
}

// Without a thread to close it on, the device is closed here once its thread has been seen
// to go round again, within the same wait: that thread is then not held by the sound server
// and comes back to see SDL's close. A thread that does not move is left as it is.
bool CloseInPlace(SDL_AudioDeviceID id, const std::atomic<unsigned>& deviceCalls) {
  const unsigned seen = deviceCalls.load(std::memory_order_acquire);
  const auto giveUp = std::chrono::steady_clock::now() + closeWait;
  while (deviceCalls.load(std::memory_order_acquire) == seen) {
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  SDL_CloseAudioDevice(id);
  return true;
}

}  // namespace

// SDL's close waits for the device's thread, which a stalled sound server holds for as long
// as it stalls: the close runs on a thread of its own, and the game does not wait long.
bool Audio::CloseDevice() {
  if (device == 0) return true;
  // Holding the device's lock, the game knows its thread is outside FeedMixer; from then on
  // that thread leaves the mixer alone.
  SDL_LockAudioDevice(device);
  feeding.store(false, std::memory_order_release);
  SDL_UnlockAudioDevice(device);
  if (!TheTarget().threads) {
    // A page has no threads to spare, and its audio never waits on a server.
    SDL_CloseAudioDevice(device);
    device = 0;
    return true;
  }
  const SDL_AudioDeviceID id = device;
  device = 0;
  bool closed = false;
  try {
    closed = CloseOnThreadOfItsOwn(id);
  } catch (const std::exception&) {
    // No thread or no memory to be had (a process short of address space): nothing was
    // started that could close the device.
    closed = CloseInPlace(id, deviceCalls);
  }
  if (!closed) abandoned = true;
  return closed;
}

void Audio::CarryOnSilently(int64_t now) {
  const int rate = mixer.DeviceRate();
  if (rate <= 0) return;
  // At most a second at a time: a long stop (the machine asleep) skips ahead.
  const int64_t elapsed = std::min<int64_t>(now - lost.mixedTo, 1000);
  const int frames = static_cast<int>(elapsed * rate / 1000);
  lost.mixedTo = now;
  if (frames <= 0) return;
  lost.scratch.resize(static_cast<size_t>(frames) * 2);
  mixer.Mix(lost.scratch.data(), frames);
}

void Audio::ObserveBuffers(BufferObserver observer) { bufferObserver = observer; }

// Once a run. With no device the mixer keeps its rate of 0 and the game runs silent. A
// driver asked for by name (SDL_AUDIODRIVER) is the only one tried.
void Audio::Await() {
  if (!started) mixer.SetDeviceRate(deviceRate);
}

void Audio::Open() {
  if (started) return;
  started = true;
  // Where the target has no list of its own, SDL's own order is the system's way to its sound.
  const char* asked = SDL_getenv("SDL_AUDIODRIVER");
  const bool chosen = (asked && *asked) || !TheTarget().audioDrivers;
  const std::string drivers = chosen ? "" : TheTarget().audioDrivers();
  if (!chosen) SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.c_str());
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    mixer.SetDeviceRate(0);
    NoSound(chosen ? SDL_GetError()
                   : "no sound server answered and no sound card was found (tried " + drivers + ")");
    return;
  }
  if (!OpenDevice()) {
    mixer.SetDeviceRate(0);
    NoSound(std::string("cannot open the ") + SDL_GetCurrentAudioDriver() + " device: " + SDL_GetError());
    return;
  }
  TellStep("audio device open");
}

// False when the device was left closing on its own thread: SDL must then not be asked to
// close its audio again.
bool Audio::Close() {
  const bool closed = CloseDevice();
  mixer.SetDeviceRate(0);
  lost.now = false;
  return closed && !abandoned;
}

// The sound server went away or the device was unplugged: the game tries it again now and
// then, and plays on meanwhile.
void Audio::DeviceRemoved(Uint32 removed) {
  if (device == 0 || removed != device) return;
  CloseDevice();
  const int64_t now = NowMs();
  lost.now = true;
  lost.retryWait = firstRetryMs;
  lost.retryAt = now + lost.retryWait;
  lost.mixedTo = now;
}

// Once a frame: memory that ran out while heard music decoded is reported; while the device
// is lost, time goes on for the sounds, and the device is tried again, each failure waiting
// twice as long as the one before.
void Audio::Tend() {
  CheckSoundLoads();
  if (!lost.now) return;
  const int64_t now = NowMs();
  CarryOnSilently(now);
  if (now < lost.retryAt) return;
  if (OpenDevice()) {
    lost.now = false;
    return;
  }
  lost.retryWait = std::min(lost.retryWait * 2, longestRetryMs);
  lost.retryAt = now + lost.retryWait;
}

// The backend's end, and exit() from elsewhere, which destroys the backend with the
// program's other objects: the device's thread is stopped before the mixer it reads goes.
void AudioRelease::operator()(Audio* audio) const {
  audio->Close();
  // Left to the device's thread, which may still call the callback with it.
  if (audio->abandoned) return;
  delete audio;
}

}  // namespace sdl

namespace {

Mixer& GameMixer() { return sdl::TheBackend().audio->mixer; }

}  // namespace

ChannelHandle AllocateChannel() { return GameMixer().NewChannel(); }

// Music still being decoded starts at once: the mixer plays what is decoded of it.
ChannelHandle PlaySound(const SoundHandle& sound) {
  if (sound) ReadyToPlay(*sound);
  Mixer& mixer = GameMixer();
  ChannelHandle channel = mixer.NewChannel();
  mixer.Start(channel, sound);
  return channel;
}

bool ChannelPlaying(const ChannelHandle& channel) { return GameMixer().Playing(channel); }

void StopChannel(const ChannelHandle& channel) { GameMixer().Stop(channel); }
