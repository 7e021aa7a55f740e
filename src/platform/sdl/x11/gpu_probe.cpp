// Whether graphics hardware could draw in the window at all, asked without loading any
// OpenGL driver.
#include <initializer_list>

#include "x11_window.h"

namespace sdl {

// An X server offers direct rendering to a graphics driver through DRI3 or DRI2 (NVIDIA's
// own driver through NV-GLX). Without any of them an OpenGL renderer could only draw on the
// processor (Mesa's llvmpipe), and Mesa, once loaded to find that out, keeps its threads
// and its memory for the rest of the run: such a server is not asked at all.
bool x11::HardwareMayDraw(SDL_Window* window) {
  X11Window x;
  if (!X11WindowOf(window, x)) return true;
  using QueryExtension = int (*)(::Display*, const char*, int*, int*, int*);
  auto query = XlibFunction<QueryExtension>("XQueryExtension");
  if (!query) return true;
  for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
    int opcode = 0, event = 0, error = 0;
    if (query(x.connection, extension, &opcode, &event, &error)) return true;
  }
  return false;
}

}  // namespace sdl
