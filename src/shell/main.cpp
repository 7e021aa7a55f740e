// The program entry: bring the platform up, play, and end with status 0.
#include <new>

#include "platform.h"
#include "shell/game_state.h"

int main(int argc, char** argv) {
  StartPlatform(argc, argv);
  try {
    GameMain();
  } catch (const std::bad_alloc&) {
    StopOutOfMemory("running the game");
  }
  EndProgram(0);
}
