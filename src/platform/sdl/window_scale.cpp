// The scale of the game's window on a desktop that asks for more than one device pixel a
// unit of its own, and that fits the window on its monitor.
#include <algorithm>
#include <cmath>

#include "backend_state.h"
#include "monitors.h"
#include "window.h"

namespace sdl {

// Every picture of the game is drawn at twice its size: at a scale in halves each of its
// pixels is a whole number of device pixels. The largest half no more than the desktop asks
// for (144 dpi, 1.5, gets 1.5; 120 dpi, 1.25, gets 1; 192 dpi, 2, gets 2), the largest at
// which the window with its frame lies within the work area where it opens, never below 1: a
// window larger than its monitor would put its title bar and close box off the screen.
double WindowScaleFor(double desktopScale, int width, int height, const WindowRoom& room) {
  if (!(desktopScale > 1.0)) return 1.0;
  double scale = std::min(std::floor(desktopScale * 2.0) / 2.0, 8.0);
  const SDL_Rect& monitor = room.monitor;
  const SDL_Rect& area = room.workArea;
  const bool bounded = monitor.w > 0 && monitor.h > 0 && area.w > 0 && area.h > 0;
  // The frame's corner goes where the window's would go centred on the monitor without it
  // (the game centres its window so); the frame reaches past that by its own size.
  const auto fits = [&](double s) {
    const int w = static_cast<int>(std::lround(width * s)), h = static_cast<int>(std::lround(height * s));
    const int x = monitor.x + (monitor.w - w) / 2, y = monitor.y + (monitor.h - h) / 2;
    return x >= area.x && y >= area.y && x + w + room.frameWidth <= area.x + area.w &&
           y + h + room.frameHeight <= area.y + area.h;
  };
  while (bounded && scale > 1.0 && !fits(scale)) scale -= 0.5;
  return scale;
}

// The window manager is asked for its frame only where there is a choice to make.
double WindowScaleOnMonitor(int width, int height) {
  const double asked = DesktopScale();
  if (WindowScaleFor(asked, width, height, WindowRoom{}) <= 1.0) return 1.0;
  WindowRoom room;
  room.monitor = TheBackend().display.MonitorInUse(nullptr);
  room.workArea = WorkAreaOf(room.monitor);
  NewWindowFrame(room.frameWidth, room.frameHeight);
  return WindowScaleFor(asked, width, height, room);
}

int InDesktopUnits(int devicePixels) { return static_cast<int>(std::floor(devicePixels / TheBackend().display.scale)); }

int InDevicePixels(int desktopUnits) { return static_cast<int>(std::lround(desktopUnits * TheBackend().display.scale)); }

}  // namespace sdl
