// The audio device as the SDL backend opens it: how many frames each buffer that the mixer
// fills holds, and whether an effect is in the very first buffer that the device asks for
// after PlaySound. The backend tells the probe of every buffer it has filled, so that it can
// count them and see which are not silent; nothing else plays, and each effect has ended before the
// next starts. Prints
//   audio buffer_frames=N rate=R first_buffer=K plays=P worst_start_ms=W
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mixer.h"
#include "platform.h"
#include "sdl_backend.h"

namespace {

std::atomic<int64_t> lastMixed{0};
std::atomic<int> bufferFrames{0};
std::atomic<int64_t> mixes{0};
std::atomic<int64_t> firstSounding{-1};  // the number of the first mix since the last reset that was not silent

int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// No message box: nobody is there to close it.
[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "audio_probe: %s\n", what.c_str());
  std::_Exit(1);
}

// On the device's thread, as each buffer has been mixed.
void BufferMixed(const int16_t* out, int frames) {
  lastMixed = NowNs();
  bufferFrames = std::max(bufferFrames.load(), frames);
  const int64_t number = ++mixes;
  if (firstSounding.load() < 0 && std::any_of(out, out + 2 * frames, [](int16_t v) { return v != 0; })) {
    firstSounding = number;
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "disk", 0);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
  StartPlatform(argc, argv);
  sdl::Audio& audio = *sdl::TheBackend().audio;
  audio.ObserveBuffers(BufferMixed);
  if (chdir(GAME_FOLDER) != 0) Fail("cannot enter " GAME_FOLDER);
  SoundHandle hit = LoadSound("sfx/hit.wav", soundOnce);
  if (!hit) Fail(LoadError());
  // The device opens once the first frame is on the screen, as in the game.
  if (!OpenDisplay(640, 480, 0, 60, 0)) Fail("cannot open a display: " + DisplayError());
  PresentFrame(0);
  if (audio.mixer.DeviceRate() == 0) Fail("no audio device");

  constexpr int plays = 20;
  int inFirstBuffer = 0;
  int64_t worst = 0;
  srand(7);
  for (int i = 0; i < plays; ++i) {
    Delay(static_cast<int>(hit->LengthMs()) + 50 + rand() % 30);
    firstSounding = -1;
    const int64_t played = NowNs();
    ChannelHandle channel = PlaySound(hit);
    const int64_t before = mixes.load();
    while (firstSounding.load() < 0) Delay(1);
    if (firstSounding.load() <= before + 1) ++inFirstBuffer;
    worst = std::max(worst, lastMixed.load() - played);
    while (ChannelPlaying(channel)) Delay(5);
  }
  std::printf("audio buffer_frames=%d rate=%d first_buffer=%d plays=%d worst_start_ms=%.2f\n",
              bufferFrames.load(), audio.mixer.DeviceRate(), inFirstBuffer, plays,
              static_cast<double>(worst) / 1e6);
  EndProgram(0);
}
