// The program entry in a web page: bring the platform up, start the game, and let the page's
// animation callback run the frames. The program ends as the desktop game does: Esc on the
// title, or a picture or sound that cannot be had.
#include "page_frames.h"
#include "platform.h"
#include "shell/game_state.h"

int main(int argc, char** argv) {
  StartPlatform(argc, argv);
  StartUp();
  RunFramesInPage(RunFrame);
}
