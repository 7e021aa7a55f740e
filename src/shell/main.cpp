// The program entry: answer --help or --version, or bring the platform up, play, and end
// with status 0.
#include <new>

#include "platform.h"
#include "shell/game_state.h"
#include "shell/options.h"

int main(int argc, char** argv) {
  if (const int status = AnswerOptions(argc, argv); status >= 0) return status;
  StartPlatform(argc, argv);
  try {
    GameMain();
  } catch (const std::bad_alloc&) {
    StopOutOfMemory("running the game");
  }
  EndProgram(0);
}
