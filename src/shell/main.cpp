// The program entry: bring the platform up, play, and end with status 0.
#include "platform.h"
#include "shell/game_state.h"

int main(int argc, char** argv) {
  StartPlatform(argc, argv);
  GameMain();
  EndProgram(0);
}
