// The game in a window and then fullscreen, as a player gets there (maximising the window),
// on whatever screen the X server has. Runs the game's frames throughout:
//   SECONDS on the title in the window: CPU (all threads), resident memory, threads
//   the switch: the longest gap between two presents (of any picture, the black ones the
//     new display starts with included) from the maximise to the title in fullscreen
//   60 frames in fullscreen: their wall time
//   SECONDS on the title in fullscreen: CPU, resident memory, threads
// and prints one line for scripts/bench.sh:
//   switch screen=WxH window_cpu=% window_rss_kb=K window_threads=N gap_ms=G
//          frames60_ms=T full_cpu=% full_rss_kb=K full_threads=N
// Usage: display_switch [SECONDS]  (default 5)
// The backend tells the probe of each present as it is handed to the window system.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "backend_state.h"
#include "game_setup.h"
#include "sdl_backend.h"

namespace {
double NowMs();
double lastPresent = 0, longestGap = 0;
bool watching = false;

void Presented() {
  const double now = NowMs();
  if (watching && lastPresent > 0) longestGap = std::max(longestGap, now - lastPresent);
  lastPresent = now;
}
}  // namespace

namespace {

double ClockMs(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}
double NowMs() { return ClockMs(CLOCK_MONOTONIC); }

long StatusField(const std::string& name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(name + ":", 0) == 0) return std::atol(line.c_str() + name.size() + 1);
  }
  return -1;
}

// A frame of the game's loop; gives the time right after its present.
double Frame() {
  if (!RunFrame()) {
    std::fprintf(stderr, "display_switch: the game asked to close\n");
    EndProgram(1);
  }
  return NowMs();
}

struct Phase {
  double cpu = 0;
  long rssKb = 0, threads = 0;
};

Phase Idle(double seconds) {
  const double wall0 = NowMs(), cpu0 = ClockMs(CLOCK_PROCESS_CPUTIME_ID);
  while (NowMs() - wall0 < seconds * 1e3) Frame();
  Phase phase;
  phase.cpu = 100 * (ClockMs(CLOCK_PROCESS_CPUTIME_ID) - cpu0) / (NowMs() - wall0);
  phase.rssKb = StatusField("VmRSS");
  phase.threads = StatusField("Threads");
  return phase;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 5;
  // Told of every present from the platform's start on, the new display's own included.
  bench::StartGame(argc, argv, [] { sdl::ObservePresents(Presented); });
  for (int i = 0; i < 60; ++i) Frame();  // the window settles, the music plays
  const Phase window = Idle(seconds);

  Frame();
  watching = true;
  SDL_MaximizeWindow(sdl::TheBackend().display.window);
  int after = -1;
  for (int i = 0; i < 600 && after < 3; ++i) {
    Frame();
    if (after >= 0 || sdl::TheBackend().display.fullscreen) ++after;
  }
  watching = false;
  const double gap = longestGap;
  if (!sdl::TheBackend().display.fullscreen) {
    std::fprintf(stderr, "display_switch: the maximised window did not become fullscreen\n");
    EndProgram(1);
  }
  int width = 0, height = 0;
  SDL_GetWindowSize(sdl::TheBackend().display.window, &width, &height);
  for (int i = 0; i < 30; ++i) Frame();
  const double first = Frame();
  double end = first;
  for (int i = 0; i < 60; ++i) end = Frame();
  const Phase full = Idle(seconds);

  std::printf("switch screen=%dx%d window_cpu=%.3f window_rss_kb=%ld window_threads=%ld gap_ms=%.2f "
              "frames60_ms=%.3f full_cpu=%.3f full_rss_kb=%ld full_threads=%ld\n",
              width, height, window.cpu, window.rssKb, window.threads, gap, end - first, full.cpu,
              full.rssKb, full.threads);
  std::fflush(stdout);
  EndProgram(0);
}
