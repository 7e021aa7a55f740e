// The window's name and icon as the X server keeps them. SDL turns the name into the
// locale's encoding through Xlib's locale files, which need a file descriptor of their own:
// a game left with none to spare opened its window unnamed. The name is written here as it
// is, UTF-8, and the icon at every size it is drawn at (SDL puts on one).
#include <cstdint>
#include <string>
#include <vector>

#include <X11/Xatom.h>

#include "icon_pixels.h"
#include "x11_window.h"

namespace sdl {

namespace {

using InternAtom = Atom (*)(::Display*, const char*, Bool);
using ChangeProperty = int (*)(::Display*, ::Window, Atom, Atom, int, int, const unsigned char*, int);

// The icon's images one after the other, as _NET_WM_ICON holds them: each its width, its
// height, then its pixels as ARGB, one to a long, rows top to bottom.
std::vector<long> IconProperty() {
  std::vector<long> property;
  for (const GameIconImage& image : gameIconImages) {
    property.push_back(image.size);
    property.push_back(image.size);
    const unsigned char* p = image.pixels;
    for (int i = 0; i < image.size * image.size; ++i, p += 4) {
      const uint32_t argb = static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[0]) << 16 |
                            static_cast<uint32_t>(p[1]) << 8 | p[2];
      property.push_back(static_cast<long>(argb));
    }
  }
  return property;
}

bool Ascii(const std::string& text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

void x11::Identify(SDL_Window* window, const std::string& title) {
  X11Window x;
  if (!X11WindowOf(window, x)) return;
  auto intern = XlibFunction<InternAtom>("XInternAtom");
  auto change = XlibFunction<ChangeProperty>("XChangeProperty");
  auto flush = XlibFunction<int (*)(::Display*)>("XFlush");
  if (!intern || !change || !flush) return;
  const auto* name = reinterpret_cast<const unsigned char*>(title.c_str());
  const int length = static_cast<int>(title.size());
  change(x.connection, x.window, intern(x.connection, "_NET_WM_NAME", False), intern(x.connection, "UTF8_STRING", False),
         8, PropModeReplace, name, length);
  // The older name is Latin-1, which an ASCII name already is; any other stays SDL's.
  if (Ascii(title)) change(x.connection, x.window, XA_WM_NAME, XA_STRING, 8, PropModeReplace, name, length);
  static const std::vector<long> icon = IconProperty();
  change(x.connection, x.window, intern(x.connection, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
         reinterpret_cast<const unsigned char*>(icon.data()), static_cast<int>(icon.size()));
  flush(x.connection);
}

}  // namespace sdl
