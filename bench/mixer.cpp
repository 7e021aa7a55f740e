// The mixer filling one device buffer (1024 frames at 44.1 kHz) with the play music and
// all four effects at once, and with the title music alone, as the title screen plays it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "mixer.h"
#include "platform.h"
#include "sound.h"

void StopWithError(const std::string& what) {
  std::fprintf(stderr, "bench: %s\n", what.c_str());
  std::exit(1);
}

namespace {

constexpr int deviceRate = 44100;
constexpr int deviceFrames = 1024;

SoundHandle Load(const char* path, int flags) {
  SoundHandle sound = LoadSound(path, flags);
  if (!sound) {
    std::fprintf(stderr, "bench: %s\n", LoadError().c_str());
    std::exit(1);
  }
  return sound;
}

void MixMusicAndFourEffects(benchmark::State& state) {
  const SoundHandle music = Load("sfx/song1.ogg", soundLoops);
  const std::array<SoundHandle, 4> effects = {Load("sfx/hit.wav", soundOnce), Load("sfx/drop.wav", soundOnce),
                                              Load("sfx/won.wav", soundOnce), Load("sfx/out.wav", soundOnce)};
  FinishSoundLoads();
  Mixer mixer(deviceRate);
  mixer.Start(mixer.NewChannel(), music);
  std::array<ChannelHandle, 4> channels;
  for (size_t i = 0; i < channels.size(); ++i) channels[i] = mixer.NewChannel();
  std::vector<int16_t> buffer(2 * deviceFrames);
  for (auto _ : state) {
    // An effect that has ended starts again, so that every buffer holds all five sounds.
    for (size_t i = 0; i < channels.size(); ++i) {
      if (!mixer.Playing(channels[i])) mixer.Start(channels[i], effects[i]);
    }
    mixer.Mix(buffer.data(), deviceFrames);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["buffer_ms"] = 1000.0 * deviceFrames / deviceRate;
}
BENCHMARK(MixMusicAndFourEffects)->Unit(benchmark::kMicrosecond);

void MixTitleMusic(benchmark::State& state) {
  const SoundHandle music = Load("sfx/title.ogg", soundLoops);
  FinishSoundLoads();
  Mixer mixer(deviceRate);
  mixer.Start(mixer.NewChannel(), music);
  std::vector<int16_t> buffer(2 * deviceFrames);
  for (auto _ : state) {
    mixer.Mix(buffer.data(), deviceFrames);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["buffer_ms"] = 1000.0 * deviceFrames / deviceRate;
}
BENCHMARK(MixTitleMusic)->Unit(benchmark::kMicrosecond);

}  // namespace
