// The window's fullscreen state as the desktop has it, against the display the game opened.
#include "desktop_fullscreen.h"

#include "platform.h"
#include "sdl_backend.h"

namespace sdl {

int DesktopFullscreen::OnEvent(void* followed, SDL_Event* event) {
  DesktopFullscreen& desktop = *static_cast<DesktopFullscreen*>(followed);
  const Display& display = *desktop.display_;
  if (event->type != SDL_WINDOWEVENT || !display.window || event->window.windowID != display.windowId) return 1;
  switch (event->window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: desktop.due_ = true; break;
    default: break;
  }
  return 1;
}

// SDL forgets its watches as it quits, and then forgets nothing more here.
DesktopFullscreen::~DesktopFullscreen() {
  if (display_) SDL_DelEventWatch(OnEvent, this);
}

void DesktopFullscreen::Follow(const Display& display) {
  if (!display_) SDL_AddEventWatch(OnEvent, this);
  display_ = &display;
  due_ = true;
  seenFullscreen_ = false;
}

// In a web page the page's own fullscreen is the maximise box already (page.h).
void DesktopFullscreen::TakeIn(Display& display, MessageState& messages) {
  if (!due_ || !display.window || CanvasInPage()) return;
  const bool fullscreen = ShownFullscreen(display.window);
  due_ = display.fullscreen && !seenFullscreen_ && !fullscreen;
  if (!display.fullscreen) {
    if (fullscreen) display.maximiseAsked = true;
  } else if (fullscreen) {
    seenFullscreen_ = true;
  } else if (seenFullscreen_) {
    seenFullscreen_ = false;
    messages.TakeIn(WindowMessage{WindowMessage::keyDown, keyEsc, false});
    messages.TakeIn(WindowMessage{WindowMessage::keyUp, keyEsc, false});
  }
}

}  // namespace sdl
