// The game's window as the build's target has it (window.cpp, on the target's TargetWindow:
// linux/, windows/ or web/window_buttons.cpp).
#pragma once

#include <SDL.h>

namespace sdl {

// Called by OpenDisplay as it makes each new window (not fullscreen): what SDL is asked for
// beside the flags every window has.
Uint32 NewWindowFlags();
// Called by OpenDisplay for each new window (not fullscreen): its class, style or icon.
void StyleNewWindow(SDL_Window* window);
// Called after each present: puts on the window the buttons the game gave it since the last
// one, where they are not put on at once.
void ApplyWindowStyle();
// Called for a fullscreen key pressed in the window: what a press of the window's maximise
// box does, where the window has one.
void AskMaximise();
// Called by WindowScaleOnMonitor as each window opens: the scale the desktop asks windows
// to be drawn at, device pixels a unit of its own: Xft.dpi over 96 on an X server, the
// monitor's dots per inch over 96 on Windows; 1 where the desktop asks for none (or scales
// windows by itself).
double DesktopScale();
// Called by WindowScaleOnMonitor as a window opens on a desktop that asks for a scale: the
// decoration the window manager puts round a new window, in device pixels: its left and
// right borders together, its title bar and bottom border together; asked of the window
// manager on an X server and of Windows' own measures there. Left at 0 where the system
// cannot say.
void NewWindowFrame(int& width, int& height);
// Room for a new window on the monitor it opens on, in device pixels: the monitor, its work
// area (what the desktop's panels and docks leave of it), and the frame; an empty monitor
// bounds nothing.
struct WindowRoom {
  SDL_Rect monitor{}, workArea{};
  int frameWidth = 0, frameHeight = 0;
};
// Called by WindowScaleOnMonitor, and by the tests with rooms of their own: the scale of a
// window of width x height desktop units (window_scale.cpp): in halves, no more than the
// desktop asks for, the largest at which it lies within the work area with its frame,
// centred on the monitor as the game centres it, never below 1.
double WindowScaleFor(double desktopScale, int width, int height, const WindowRoom& room);
// Called by OpenDisplay for each window: that scale on the monitor it opens on.
double WindowScaleOnMonitor(int width, int height);
// A place or length in device pixels in the desktop's own units at the open window's scale
// (display.scale), and back (window_scale.cpp): asked by OpenDisplay for the window's size,
// and by the window's placement (DesktopRect, MoveWindow) while a display is open.
int InDesktopUnits(int devicePixels);
int InDevicePixels(int desktopUnits);

}  // namespace sdl
