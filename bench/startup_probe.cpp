// Start-up as a player meets it: the game's own start-up and its first frame, run in the
// game folder (which does not hold this program). The wall clock is taken as the first
// frame is presented (the backend tells the probe of each present), the moment the title
// is on the screen, as the SDL floor takes its own after its one present; the rest of the
// frame's routine is left out. After the frame it prints
//   first_frame_us=MICROSECONDS SINCE THE EPOCH
// and the program ends there. scripts/bench.sh takes the time before it starts the
// program and subtracts.
#include <time.h>

#include <cstdio>

#include "game_setup.h"
#include "sdl_backend.h"

namespace {

timespec firstPresent{};
bool presented = false;

void Presented() {
  if (presented) return;
  presented = true;
  clock_gettime(CLOCK_REALTIME, &firstPresent);
}

}  // namespace

int main(int argc, char** argv) {
  bench::StartGame(argc, argv);
  // Told only from here: a new display's own cleared presents come before the title.
  sdl::ObservePresents(Presented);
  RunFrame();
  if (!presented) {
    std::fprintf(stderr, "startup_probe: the first frame was not presented\n");
    EndProgram(1);
  }
  std::printf("first_frame_us=%lld\n",
              static_cast<long long>(firstPresent.tv_sec) * 1000000 + firstPresent.tv_nsec / 1000);
  std::fflush(stdout);
  EndProgram(0);
}
