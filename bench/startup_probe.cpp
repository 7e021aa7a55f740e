// Start-up as a player meets it: the game's own start-up and its first frame, run in the
// game folder (which does not hold this program). Right after the first frame has been
// presented it prints the wall clock, and the program ends there:
//   first_frame_us=MICROSECONDS SINCE THE EPOCH
// scripts/bench.sh takes the time before it starts the program and subtracts.
#include <time.h>

#include <cstdio>

#include "game_setup.h"

int main(int argc, char** argv) {
  bench::StartGame(argc, argv);
  RunFrame();
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::printf("first_frame_us=%lld\n",
              static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000);
  std::fflush(stdout);
  EndProgram(0);
}
