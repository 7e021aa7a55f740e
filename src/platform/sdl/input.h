// The window system's events as the game takes them in: window messages, taken only inside
// the game's own queries (input.cpp).
#pragma once

#include <SDL.h>

#include "desktop_fullscreen.h"
#include "fullscreen_key.h"
#include "held_keys.h"
#include "messages.h"

namespace sdl {

struct Display;  // display.h

// The run's input (backend_state.h), on the program's thread only: the window messages
// waiting for the game and what the taking in of SDL's events keeps between them.
struct Input {
  // Called by each of the game's queries (AppSuspended, KeyHit, FlushKeys, TakeEvent,
  // ...): takes in all the window system has waiting for the display, turning each SDL
  // event into a window message. A full look at the first call after LookAgain, later
  // ones only where the window system has sent something since (WindowSystemHasNews).
  void TakeInMessages(Display& display);
  // Called at a present, at the end of a delay and as a display opens or closes: the next
  // query takes a full look.
  void LookAgain() { looked = false; }
  // Called as a display opens: the pointer shown or hidden as the game last asked.
  void ApplyPointerSetting();
  // Called after each present: what ShowPointer or HidePointer asked since the last one.
  void ApplyPendingPointer();
  // Called by ShowPointer and HidePointer: shown or hidden with the next present.
  void AskPointer(bool shown);
  // Called as a display opens: the pointer's last place is forgotten, so that the first
  // motion is no mouse-enter of an old window.
  void ForgetPointerPosition() { pointerInside = false; }
  // Called as a display opens: F11 and Alt+Enter count as up. A key held across the switch
  // may send no release to the new window (SDL lets go of it as the old one is destroyed
  // and drops the real release), and a Return would then go on counting as Alt+Enter.
  void ForgetFullscreenKeys() { f11 = altEnter = FullscreenKey{}; }

  // The window messages waiting for the game: filled by TakeInMessages from SDL's events
  // (the controllers' buttons and the desktop's own fullscreen among them), read by the
  // game's queries, its keys flushed as a display opens or closes (display.cpp).
  MessageState messages;
  HeldKeys heldKeys;
  DesktopFullscreen desktopFullscreen;
  bool pointerAllowed = true;
  bool pointerPending = false;  // asked for since the last present
  bool pointerInside = false;
  // F11 and Alt+Enter (fullscreen_key.h): in the window the maximise box, in fullscreen
  // Esc. In a web page F11 is the browser's, and the page's script takes Alt+Enter.
  FullscreenKey f11, altEnter;
  bool looked = false;  // since the last LookAgain
};

// Called wherever the backend needs SDL's queue up to date (a query, a wait for the window
// manager), with the open display's window or null: SDL takes in what the window system
// has sent; a connection the window system closed, found before or after, ends the game
// (LoseDisplay).
void PumpWindowSystem(SDL_Window* window);

}  // namespace sdl
