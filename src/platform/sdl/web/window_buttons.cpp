// The game's window in a web page: the canvas, which the page places and scales. It has no
// frame to move and no buttons of its own; the page's fullscreen button is its maximise box.
// The page's script takes the fullscreen keys itself (index.html), and sizes the canvas for
// the screen itself: the desktop asks for no scale.
#include "backend_state.h"
#include "page.h"
#include "platform.h"
#include "sdl_backend.h"
#include "target.h"

namespace {

TRect WholeDesktop() {
  SDL_Rect bounds{};
  if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetDisplayBounds(0, &bounds) != 0) return TRect{};
  return TRect{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
}

bool CanvasMaximised(WindowHandle window) {
  const sdl::Display& display = sdl::TheBackend().display;
  return display.Shows(window) && !display.fullscreen &&
         (display.style & styleMaximiseBox) != 0 && sdl::page::Maximised();
}

}  // namespace

// The page centres the frame itself, and the canvas keeps its 640 x 480 pixels whatever the
// buttons: the page scales it.
const sdl::TargetWindow sdl::page::window{
    .desktopRect = WholeDesktop,
    .maximised = CanvasMaximised,
};
