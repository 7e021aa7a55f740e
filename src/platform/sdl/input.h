// The window system's events as the game takes them in: window messages, taken only inside
// the game's own queries (input.cpp).
#pragma once

#include "messages.h"

namespace sdl {

// The window messages waiting for the game (input.cpp), on the program's thread only:
// filled by TakeInMessages from SDL's events (the controllers' buttons and the desktop's own
// fullscreen among them), read by the game's queries, its keys flushed as a display
// opens or closes (display.cpp).
extern MessageState messages;

// Called by each of the game's queries (AppSuspended, KeyHit, FlushKeys, TakeEvent, ...):
// takes in all the window system has waiting, turning each SDL event into a window message.
// A full look at the first call after LookAgain, later ones only where the window system has
// sent something since (WindowSystemHasNews).
void TakeInMessages();
// Called wherever the backend needs SDL's queue up to date (a query, a wait for the window
// manager): SDL takes in what the window system has sent; a connection the window system
// closed, found before or after, ends the game (LoseDisplay).
void PumpWindowSystem();
// Called at a present, at the end of a delay and as a display opens or closes: the next
// query takes a full look.
void LookAgain();
// Called as a display opens: the pointer shown or hidden as the game last asked.
void ApplyPointerSetting();
// Called after each present: what ShowPointer or HidePointer asked since the last one.
void ApplyPendingPointer();
// Called as a display opens: the pointer's last place is forgotten, so that the first
// motion is no mouse-enter of an old window.
void ForgetPointerPosition();
// Called as a display opens: F11 and Alt+Enter count as up. A key held across the switch
// may send no release to the new window (SDL lets go of it as the old one is destroyed and
// drops the real release), and a Return would then go on counting as Alt+Enter.
void ForgetFullscreenKeys();

}  // namespace sdl
