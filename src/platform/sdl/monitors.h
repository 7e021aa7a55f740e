// The monitors of the desktop and which of them holds the game's window. The layout is
// asked of the window system each time it is used: a laptop docked or undocked, a monitor
// turned off or a screen's size changed all show at the next use, whatever SDL has kept.
#pragma once

#include <SDL.h>

#include <vector>

namespace sdl {

// Called by MonitorInUse (display.cpp) as a display opens and as the game places its
// window: the monitors as the window system has them now, the primary first where it names
// one; empty where it tells of none. Asked with the game's window, or null between displays.
std::vector<SDL_Rect> MonitorsNow(SDL_Window* window);
// Called as a display closes: the window's rectangle on the desktop as the window system
// has it now (after a drag, a move by the window manager or a maximise alike); false where
// it cannot say.
bool WindowPlaceNow(SDL_Window* window, SDL_Rect& place);
// Called as a window opens on a desktop that asks for a scale (WindowScaleOnMonitor): the
// part of a monitor that the desktop's panels and docks leave to windows, as SDL has it (on
// an X server the window manager's _NET_WORKAREA) and the whole monitor where it says
// nothing.
SDL_Rect WorkAreaOf(const SDL_Rect& monitor);
// Called by MonitorInUse with the middle of the display that closed last: the monitor
// holding a point on the desktop, the one it lies on, or else the nearest; false where
// there are no monitors.
bool MonitorHolding(const std::vector<SDL_Rect>& monitors, SDL_Point point, SDL_Rect& monitor);

}  // namespace sdl
