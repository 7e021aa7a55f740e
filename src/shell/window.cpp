/*
 * Opens the display full screen or in a window, and turns key presses and pointer events into
 * changes of display mode, screen or image smoothing. Both mode switches close the display before
 * opening it again and record the result in game.displayMode, which decides what Esc does.
 * CentreWindow stores the window handle that HandleKeys polls.
 */
#include "shell/window.h"

#include "assets/catalogue.h"
#include "platform.h"
#include "screens/screens.h"
#include "shell/game_state.h"

namespace {

void AddWindowButton(WindowHandle window, int32_t button) {
  SetWindowStyle(window, GetWindowStyle(window) | button);
  RedrawWindowFrame(window);
}

void OpenOrStop(int depth) {
  if (!OpenDisplay(640, 480, depth, 60, 0)) StopWithError("cannot open a display: " + DisplayError());
}

void SwitchToFullscreen() {
  CloseDisplay();
  OpenOrStop(32);
  game.displayMode = 1;
}

void ReturnToWindow() {
  CloseDisplay();
  OpenOrStop(0);
  // Needs the reopened window, since it looks the window up afresh and adds its buttons again.
  CentreWindow();
  game.displayMode = 2;
  FlushKeys();
}

}  // namespace

void CentreWindow() {
  WindowHandle window = FindGameWindow(gameTitle);
  // Halves of the desktop's size, from its own top-left corner: a monitor to the right of
  // or below another starts away from (0, 0).
  TRect desktop = DesktopRect();
  // 320 and 240 are half of 640x480: a desktop spanning 1920 to 3840 gives x = 1920 + 960 - 320 =
  // 2560.
  MoveWindow(window, desktop.left + (desktop.right - desktop.left) / 2 - 320,
             desktop.top + (desktop.bottom - desktop.top) / 2 - 240);
  AddWindowButton(window, styleMinimiseBox);
  AddWindowButton(window, styleMaximiseBox);
  game.windowHandle = window;
}

void HandleEvents() {
  int id = TakeEvent();
  if (id == eventMouseLeave) ShowPointer();
  if (id == eventMouseEnter) HidePointer();
}

void HandleKeys() {
  if (WindowMaximised(game.windowHandle)) SwitchToFullscreen();

  if (KeyHits(keyEsc) != 0) {
    // In full screen, Esc only returns to the window; the current screen stays.
    if (game.displayMode == 1) {
      ReturnToWindow();
    } else {
      switch (CurrentScreen()) {
        case Screen::play: LeaveBoard(); break;
        case Screen::results: ResetGame(); break;
        case Screen::title: QuitFromTitle();
        case Screen::none: break;
      }
    }
    FlushKeys();
  }

  if (KeyHits(keySpace) != 0 && CurrentScreen() == Screen::results) {
    ResetGame();
    FlushKeys();
  }

  if (KeyHits(keyF1) != 0) {
    const int32_t smooth = game.smoothImages == 0 ? 1 : 0;
    // The flag changes only once the images have loaded, so a failed load keeps the old setting.
    if (LoadImages(smooth)) game.smoothImages = smooth;
    FlushKeys();
  }
}
