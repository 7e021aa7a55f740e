// Start-up as a player meets it: the game's own start-up and its first frame, run in the
// game folder (which does not hold this program). The wall clock is taken as the first
// frame is presented (the backend tells the probe of each present), the moment the title
// is on the screen, as the SDL floor takes its own after its one present; the rest of the
// frame's routine is left out. After the frame it prints
//   first_frame_us=MICROSECONDS SINCE THE EPOCH
//   step name=NAME us=MICROSECONDS SINCE THE EPOCH
// the second for each step of the start-up as it ended (the backend tells the probe of
// them, and the probe marks its own: main entered, the game started, the first present),
// in the order they ended, and the program ends there. With --sound it goes on running
// frames until the device is handed the first samples that are not silence (the title's
// music), and prints before it ends
//   first_sound_us=MICROSECONDS SINCE THE EPOCH
// scripts/bench.sh takes the time before it starts the program and subtracts.
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "game_setup.h"
#include "sdl_backend.h"

namespace {

long long WallClockUs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// Steps may end on other threads than the game's (SDL's video comes up on one).
struct Step {
  const char* name;
  long long us;
};
constexpr int mostSteps = 32;
Step steps[mostSteps];
std::atomic<int> stepCount{0};

void StepEnded(const char* name) {
  const long long us = WallClockUs();
  const int at = stepCount.fetch_add(1);
  if (at < mostSteps) steps[at] = Step{name, us};
}

long long firstPresent = 0;

void Presented() {
  if (firstPresent) return;
  firstPresent = WallClockUs();
  StepEnded("first present");
}

std::atomic<long long> firstSound{0};

// On the device's thread.
void BufferMixed(const int16_t* out, int frames) {
  if (firstSound.load() == 0 && std::any_of(out, out + 2 * frames, [](int16_t v) { return v != 0; })) {
    firstSound = WallClockUs();
  }
}

// Before the game opens the device.
void ObserveTheMix() { sdl::TheBackend().audio->ObserveBuffers(BufferMixed); }

}  // namespace

int main(int argc, char** argv) {
  StepEnded("main entered");
  const bool sound = argc > 1 && std::strcmp(argv[1], "--sound") == 0;
  sdl::ObserveSteps(StepEnded);
  bench::StartGame(argc, argv, sound ? ObserveTheMix : nullptr);
  StepEnded("game started");
  // Told only from here: a new display's own cleared presents come before the title.
  sdl::ObservePresents(Presented);
  RunFrame();
  if (!firstPresent) {
    std::fprintf(stderr, "startup_probe: the first frame was not presented\n");
    EndProgram(1);
  }
  // Three seconds at most: a run without sound ends all the same.
  for (int frame = 0; sound && firstSound.load() == 0 && frame < 180; ++frame) RunFrame();
  sdl::ObserveSteps(nullptr);
  std::printf("first_frame_us=%lld\n", firstPresent);
  const int count = std::min(stepCount.load(), mostSteps);
  for (int i = 0; i < count; ++i) std::printf("step name=%s us=%lld\n", steps[i].name, steps[i].us);
  if (sound) {
    if (firstSound.load() == 0) {
      std::fprintf(stderr, "startup_probe: no sound within 3 s\n");
      EndProgram(1);
    }
    std::printf("first_sound_us=%lld\n", firstSound.load());
  }
  std::fflush(stdout);
  EndProgram(0);
}
