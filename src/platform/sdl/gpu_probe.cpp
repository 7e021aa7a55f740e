// Whether graphics hardware could draw in the window at all, asked without loading any
// OpenGL driver. Apart from the rest of the backend: SDL's window-system header brings
// Xlib's names along.
#include <SDL_syswm.h>

#include <initializer_list>

#if defined(__linux__) && defined(SDL_VIDEO_DRIVER_X11)
#include <dlfcn.h>
#endif

namespace sdl {

bool HardwareMayDraw(SDL_Window* window);  // declared in sdl_backend.h, which Xlib's names clash with

// An X server offers direct rendering to a graphics driver through DRI3 or DRI2 (NVIDIA's
// own driver through NV-GLX). Without any of them an OpenGL renderer could only draw on the
// processor (Mesa's llvmpipe), and Mesa, once loaded to find that out, keeps its threads
// and its memory for the rest of the run: such a server is not asked at all.
bool HardwareMayDraw(SDL_Window* window) {
#if defined(__linux__) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  // SDL has loaded Xlib itself: the game asks SDL's copy of it.
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!xlib) return true;
  using QueryExtension = int (*)(::Display*, const char*, int*, int*, int*);
  auto query = reinterpret_cast<QueryExtension>(dlsym(xlib, "XQueryExtension"));
  bool direct = !query;
  for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
    int opcode = 0, event = 0, error = 0;
    if (query && query(info.info.x11.display, extension, &opcode, &event, &error)) direct = true;
  }
  dlclose(xlib);
  return direct;
#else
  (void)window;
  return true;
#endif
}

}  // namespace sdl
