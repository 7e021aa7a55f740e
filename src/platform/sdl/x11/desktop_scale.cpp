// The scale an X desktop asks for: the Xft.dpi resource that desktops set (GNOME, KDE and the
// others write it into the screen's resources, 192 for twice the size), over 96. Read through
// a short connection of its own, before the window is made: Xlib fetches the resources as it
// connects. For the first window it is read as soon as SDL's video is up, beside the loads.
#include <cstdlib>
#include <cstring>
#include <string>

#include "x11_window.h"

namespace sdl::x11 {

double XftDpiIn(const char* resources) {
  if (!resources) return 0.0;
  static constexpr char name[] = "Xft.dpi:";
  for (const char* line = resources; *line;) {
    const char* end = std::strchr(line, '\n');
    if (std::strncmp(line, name, sizeof name - 1) == 0) {
      char* after = nullptr;
      const double dpi = std::strtod(line + sizeof name - 1, &after);
      return after != line + sizeof name - 1 && dpi > 0.0 && dpi < 10000.0 ? dpi : 0.0;
    }
    if (!end) break;
    line = end + 1;
  }
  return 0.0;
}

namespace {

double DesktopScaleNow() {
  using Open = ::Display* (*)(const char*);
  using Resources = char* (*)(::Display*);
  using Close = int (*)(::Display*);
  auto open = XlibFunction<Open>("XOpenDisplay");
  auto resources = XlibFunction<Resources>("XResourceManagerString");
  auto close = XlibFunction<Close>("XCloseDisplay");
  if (!open || !resources || !close) return 1.0;
  ::Display* connection = open(nullptr);
  if (!connection) return 1.0;
  const double dpi = XftDpiIn(resources(connection));
  close(connection);
  return dpi > 0.0 ? dpi / 96.0 : 1.0;
}

// Read as video comes up, on the thread that brought it up, and taken by the first window:
// the game's thread waits for that thread before it opens a display. 0 once taken, and once
// the first display has opened (a fullscreen one asks for no scale).
double readAhead = 0.0;

}  // namespace

void ReadDesktopScaleAhead() { readAhead = DesktopScaleNow(); }

void ForgetDesktopScaleAhead() { readAhead = 0.0; }

double DesktopScale() {
  const double scale = readAhead > 0.0 ? readAhead : DesktopScaleNow();
  readAhead = 0.0;
  return scale;
}

}  // namespace sdl::x11
