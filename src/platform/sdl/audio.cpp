// The audio device, fed by the mixer from SDL's audio thread, and the game's channels.
#include <atomic>
#include <cstdlib>

#include "platform.h"
#include "sdl_backend.h"

namespace sdl {

Mixer mixer;

namespace {

constexpr int deviceRate = 44100;
constexpr Uint16 deviceFrames = 1024;

SDL_AudioDeviceID device = 0;
bool opened = false;
std::atomic<BufferObserver> bufferObserver{nullptr};

void FeedMixer(void*, Uint8* stream, int bytes) {
  int16_t* out = reinterpret_cast<int16_t*>(stream);
  const int frames = bytes / static_cast<int>(2 * sizeof(int16_t));
  mixer.Mix(out, frames);
  if (BufferObserver observer = bufferObserver.load(std::memory_order_relaxed)) observer(out, frames);
}

}  // namespace

void ObserveBuffers(BufferObserver observer) { bufferObserver = observer; }

// Once a run. With no device the mixer keeps its rate of 0 and the game runs silent.
void OpenAudio() {
  if (opened) return;
  opened = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec wanted{};
  wanted.freq = deviceRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = deviceFrames;
  wanted.callback = FeedMixer;
  SDL_AudioSpec got{};
  device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
  if (device == 0) return;
  // A run that ends by exit() from elsewhere (Xlib does so when the display goes away)
  // stops the device's thread before the mixer it reads is destroyed.
  std::atexit(CloseAudio);
  mixer.SetDeviceRate(got.freq);
  SDL_PauseAudioDevice(device, 0);
}

void CloseAudio() {
  if (device == 0) return;
  SDL_CloseAudioDevice(device);
  device = 0;
  mixer.SetDeviceRate(0);
}

// A device that goes away leaves the game silent for the rest of the run.
void AudioDeviceRemoved(Uint32 removed) {
  if (device != 0 && removed == device) CloseAudio();
}

}  // namespace sdl

ChannelHandle AllocateChannel() { return sdl::mixer.NewChannel(); }

ChannelHandle PlaySound(const SoundHandle& sound) {
  if (sound) FinishSoundLoad(*sound);
  ChannelHandle channel = sdl::mixer.NewChannel();
  sdl::mixer.Start(channel, sound);
  return channel;
}

bool ChannelPlaying(const ChannelHandle& channel) { return sdl::mixer.Playing(channel); }

void StopChannel(const ChannelHandle& channel) { sdl::mixer.Stop(channel); }
