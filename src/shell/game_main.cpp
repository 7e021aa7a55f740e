// Start-up and the frame loop. Each program's main drives the frames: the game's own loop
// below, the headless runner, the benches and the browser's animation callback all call
// StartUp once and then RunFrame until it says stop.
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
  switch (CurrentScreen()) {
    case Screen::title: TitleScreen(); break;
    case Screen::play: PlayScreen(); break;
    case Screen::results: ResultsScreen(); break;
    case Screen::none: break;
  }
}

}  // namespace

bool RunFrame() {
  SetOrigin(64.0f, 16.0f);
  // While the game is away it still hears a close (the task bar's close, the desktop
  // logging out, Ctrl+C in the terminal): the program ends at once, as no frame is drawn.
  while (AppSuspended()) {
    if (CloseRequested()) EndProgram(0);
    Delay(10);
  }
  RunScreen();
  HandleEvents();
  HandleKeys();
  PresentFrame(-1);
  ClearScreen();
  return !CloseRequested();
}

int32_t GameMain() {
  StartUp();
  while (RunFrame()) {
  }
  return 0;
}
