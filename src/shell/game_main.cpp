// Start-up and the frame loop.
#include "assets/catalogue.h"
#include "platform.h"
#include "screens/screens.h"
#include "shell/game_state.h"
#include "shell/window.h"

void StartUp() {
  game.clockLast = MillisecondCounter();
  LoadImages(game.smoothImages);
  game.musicChannel = AllocateChannel();
  LoadSounds();

  SetAppTitle(gameTitle);
  SelectDrawingDriver(2);
  if (!OpenDisplay(640, 480, 0, 60, 0)) StopWithError("cannot open a display: " + DisplayError());
  SeedRandom(static_cast<uint32_t>(MillisecondCounter()));
  CentreWindow();
  StartTitleMusic();
  game.pieces = std::make_shared<ObjectList<TPiece>>();
}

namespace {

void RunScreen() {
  if (game.onTitle == 1) {
    TitleScreen();
  } else if (game.onTitle == 0 && game.gameOver == 0) {
    PlayScreen();
  } else if (game.gameOver == 1) {
    ResultsScreen();
  }
}

}  // namespace

int32_t GameMain() {
  StartUp();
  for (;;) {
    SetOrigin(64.0f, 16.0f);
    while (AppSuspended()) Delay(10);
    RunScreen();
    HandleEvents();
    HandleKeys();
    PresentFrame(-1);
    ClearScreen();
    if (CloseRequested()) break;
  }
  return 0;
}
