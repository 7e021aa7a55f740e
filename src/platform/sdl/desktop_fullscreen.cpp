// The window's fullscreen state as the desktop has it, against the display the game opened.
#include "desktop_fullscreen.h"

#include "platform.h"
#include "sdl_backend.h"

namespace sdl {

namespace {

// Whether the window system is to be asked at the next query: set by SDL's events of a
// window that changed its size or state (the desktop resizes a window it makes fullscreen
// or takes out of it), and from a display's opening until its fullscreen has been seen.
bool due = false;
// The open fullscreen display has been seen fullscreen: from then on, a window no longer
// fullscreen was taken out of it by the desktop.
bool seenFullscreen = false;

int Watch(void*, SDL_Event* event) {
  if (event->type != SDL_WINDOWEVENT || !display.window || event->window.windowID != display.windowId) return 1;
  switch (event->window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: due = true; break;
    default: break;
  }
  return 1;
}

}  // namespace

void FollowDesktopFullscreen() {
  static const bool watching = (SDL_AddEventWatch(Watch, nullptr), true);
  (void)watching;
  due = true;
  seenFullscreen = false;
}

// In a web page the page's own fullscreen is the maximise box already (page.h).
void TakeInDesktopFullscreen() {
  if (!due || !display.window || CanvasInPage()) return;
  const bool fullscreen = ShownFullscreen(display.window);
  due = display.fullscreen && !seenFullscreen && !fullscreen;
  if (!display.fullscreen) {
    if (fullscreen) display.maximiseAsked = true;
  } else if (fullscreen) {
    seenFullscreen = true;
  } else if (seenFullscreen) {
    seenFullscreen = false;
    messages.TakeIn(WindowMessage{WindowMessage::keyDown, keyEsc, false});
    messages.TakeIn(WindowMessage{WindowMessage::keyUp, keyEsc, false});
  }
}

}  // namespace sdl
