// What the benches and probes that run the game through the SDL backend share: bringing the
// game up as its own main does, in a game folder that need not hold the program.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform.h"
#include "shell/game_state.h"

namespace bench {

// Without GAME_FOLDER, the game folder is the program's own, as for the game. `started`, if
// given, is called once the platform has started, before the game's start-up opens anything.
inline void StartGame(int argc, char** argv, void (*started)() = nullptr) {
  StartPlatform(argc, argv);
  if (started) started();
#ifdef GAME_FOLDER
  if (chdir(GAME_FOLDER) != 0) {
    std::perror("bench: cannot enter " GAME_FOLDER);
    std::exit(1);
  }
#endif
  StartUp();
}

}  // namespace bench
