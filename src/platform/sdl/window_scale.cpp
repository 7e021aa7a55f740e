// The scale of the game's window on a desktop that asks for more than one device pixel a
// unit of its own.
#include <algorithm>
#include <cmath>

#include "display.h"
#include "window.h"

namespace sdl {

// Every picture of the game is drawn at twice its size: at a scale in halves each of its
// pixels is a whole number of device pixels. The nearest half, a tie going to the smaller,
// never below 1: a desktop at 120 dpi (1.25) keeps the window at its own size, one at 144
// (1.5) or 192 (2) gets it at that scale.
double WindowScaleFor(double desktopScale) {
  if (!(desktopScale > 1.0)) return 1.0;
  const double halves = std::ceil(desktopScale * 2.0 - 0.5);
  return std::max(1.0, std::min(halves / 2.0, 8.0));
}

int InDesktopUnits(int devicePixels) { return static_cast<int>(std::floor(devicePixels / display.scale)); }

int InDevicePixels(int desktopUnits) { return static_cast<int>(std::lround(desktopUnits * display.scale)); }

}  // namespace sdl
