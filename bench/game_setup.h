// What the benches and probes that run the game through the SDL backend share: the game's
// own start-up, and one frame of its loop.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "assets/catalogue.h"
#include "platform.h"
#include "screens/screens.h"
#include "shell/game_state.h"
#include "shell/window.h"

namespace bench {

// Start-up as GameMain runs it, in a game folder that need not hold the program.
inline void StartGame(int argc, char** argv) {
  StartPlatform(argc, argv);
  if (chdir(GAME_FOLDER) != 0) {
    std::perror("bench: cannot enter " GAME_FOLDER);
    std::exit(1);
  }
  StartUp();
}

// The frame loop's work before the present, in the loop's order.
inline void RunFrameWork() {
  SetOrigin(64.0f, 16.0f);
  while (AppSuspended()) Delay(10);
  if (game.onTitle == 1) {
    TitleScreen();
  } else if (game.gameOver == 0) {
    PlayScreen();
  } else {
    ResultsScreen();
  }
  HandleEvents();
  HandleKeys();
}

}  // namespace bench
