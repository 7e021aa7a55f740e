// Start-up as a player meets it: the game itself, linked as the game is, except for two
// functions wrapped with ld --wrap. StartPlatform goes on into the game folder, which does
// not hold this program; the first frame that the loop presents prints the wall clock, and
// the program ends there:
//   first_frame_us=MICROSECONDS SINCE THE EPOCH
// scripts/bench.sh takes the time before it starts the program and subtracts.
#include <time.h>
#include <unistd.h>

#include <cstdio>

#include "platform.h"

extern "C" void __real__Z13StartPlatformiPPc(int argc, char** argv);
extern "C" void __real__Z12PresentFramei(int sync);

extern "C" void __wrap__Z13StartPlatformiPPc(int argc, char** argv) {
  __real__Z13StartPlatformiPPc(argc, argv);
  if (chdir(GAME_FOLDER) != 0) StopWithError("cannot enter " GAME_FOLDER);
}

extern "C" void __wrap__Z12PresentFramei(int sync) {
  __real__Z12PresentFramei(sync);
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::printf("first_frame_us=%lld\n",
              static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000);
  std::fflush(stdout);
  EndProgram(0);
}
