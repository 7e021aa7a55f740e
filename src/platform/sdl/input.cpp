// SDL's events as the game's window messages, taken in only when the game asks.
#include "platform.h"
#include "sdl_backend.h"
#include "desktop_fullscreen.h"
#include "fullscreen_key.h"
#include "held_keys.h"
#include "sound_level.h"
#include "virtual_keys.h"

static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_RETURN == 40 && SDL_SCANCODE_F1 == 58 &&
                  SDL_SCANCODE_RIGHT == 79 && SDL_SCANCODE_KP_1 == 89 &&
                  SDL_SCANCODE_LCTRL == 224 && SDL_SCANCODE_RGUI == 231,
              "SDL scancodes are USB keyboard usages");

namespace sdl {

MessageState messages;

namespace {

bool pointerAllowed = true;
bool pointerPending = false;  // asked for since the last present
bool pointerInside = false;

void Send(WindowMessage::Kind kind, int key = 0, bool repeat = false) {
  messages.TakeIn(WindowMessage{kind, key, repeat});
}

void PointerEnters() {
  if (pointerInside) return;
  pointerInside = true;
  Send(WindowMessage::mouseEnter);
}

void PointerLeaves() {
  if (!pointerInside) return;
  pointerInside = false;
  Send(WindowMessage::mouseLeave);
}

// The application is deactivated once and reactivated once, however many of SDL's focus
// and minimise events say so.
void Deactivate() {
  if (!messages.suspended) Send(WindowMessage::suspend);
}

void Reactivate() {
  if (messages.suspended) Send(WindowMessage::resume);
}

void TakeInWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: Send(WindowMessage::close); break;
    // A window hidden from view is deactivated as a minimised one is: so is a web page
    // whose tab went to the background.
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: Deactivate(); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN: Reactivate(); break;
    case SDL_WINDOWEVENT_ENTER: PointerEnters(); break;
    case SDL_WINDOWEVENT_LEAVE: PointerLeaves(); break;
    default: break;
  }
}

void TakeInTypedText(const char* text) {
  for (const char* c = text; *c; ++c) {
    if ((static_cast<unsigned char>(*c) & 0xC0) != 0x80) Send(WindowMessage::keyChar);
  }
}

// F11 and Alt+Enter (fullscreen_key.h): in the window the maximise box, in fullscreen
// Esc. In a web page F11 is the browser's, and the page's script takes Alt+Enter.
FullscreenKey f11, altEnter;

void Act(FullscreenKey::Action action) {
  switch (action) {
    case FullscreenKey::maximise: AskMaximise(); break;
    case FullscreenKey::escDown: Send(WindowMessage::keyDown, keyEsc); break;
    case FullscreenKey::escUp: Send(WindowMessage::keyUp, keyEsc); break;
    case FullscreenKey::nothing: break;
  }
}

bool TakeInFullscreenKey(const SDL_KeyboardEvent& key) {
  if (CanvasInPage()) return false;
  const SDL_Scancode code = key.keysym.scancode;
  const bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
  FullscreenKey* which = code == SDL_SCANCODE_F11 ? &f11 : enter ? &altEnter : nullptr;
  if (!which) return false;
  if (key.type == SDL_KEYDOWN) {
    if (which == &altEnter && !altEnter.Held() && (key.keysym.mod & KMOD_ALT) == 0) return false;
    Act(which->Down(display.fullscreen, key.repeat != 0));
    return true;
  }
  if (!which->Held()) return false;
  Act(which->Up());
  return true;
}

bool ForThisWindow(Uint32 windowId) { return display.window && windowId == display.windowId; }

void TakeIn(const SDL_Event& event) {
  if (TheBackend().audio->level.TakeKey(event)) return;
  switch (event.type) {
    case SDL_QUIT: Send(WindowMessage::close); break;  // SIGINT or SIGTERM
    case SDL_AUDIODEVICEREMOVED:
      if (!event.adevice.iscapture) TheBackend().audio->DeviceRemoved(event.adevice.which);
      break;
    case SDL_WINDOWEVENT:
      if (ForThisWindow(event.window.windowID)) TakeInWindowEvent(event.window);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (ForThisWindow(event.key.windowID) && !TakeInFullscreenKey(event.key)) {
        const int key = VirtualKeyForUsage(event.key.keysym.scancode);
        if (event.type == SDL_KEYDOWN) {
          Send(WindowMessage::keyDown, key, event.key.repeat != 0);
        } else {
          Send(WindowMessage::keyUp, key);
        }
      }
      break;
    case SDL_TEXTINPUT:
      if (ForThisWindow(event.text.windowID)) TakeInTypedText(event.text.text);
      break;
    case SDL_MOUSEMOTION:
      if (ForThisWindow(event.motion.windowID)) {
        PointerEnters();
        Send(WindowMessage::mouseMove);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (ForThisWindow(event.button.windowID)) {
        Send(event.type == SDL_MOUSEBUTTONDOWN ? WindowMessage::mouseDown : WindowMessage::mouseUp);
      }
      break;
    case SDL_MOUSEWHEEL:
      if (ForThisWindow(event.wheel.windowID)) Send(WindowMessage::mouseWheel);
      break;
    default: TheBackend().controllers.TakeIn(event); break;
  }
}

}  // namespace

namespace {

bool looked = false;

}  // namespace

// A connection that failed since the last look (a present the compositor did not take)
// ends the display before SDL dispatches on it again: libdecor's dispatch goes round for
// ever on a failed connection that still has events queued.
void PumpWindowSystem() {
  std::string why;
  if (WindowSystemConnectionLost(display.window, why)) LoseDisplay(why);
  SDL_PumpEvents();
  if (WindowSystemConnectionLost(display.window, why)) LoseDisplay(why);
}

// Every query takes in all that the window system has waiting. A frame asks several times
// and a full look costs system calls (reads of the connection to the X server that find
// nothing, four times over), so a full look is taken at the frame's first query, after a
// present, a delay or a display's opening or closing; the frame's later queries look again
// only when the connection has something to read (one poll), and take in what SDL itself
// has queued since. A full look first lets go of the keys held since the focus that the
// window system has up by now (held_keys.h).
void TakeInMessages() {
  if (!looked) {
    looked = true;
    ForgetKeysLetGo(display.window);
    PumpWindowSystem();
  } else if (WindowSystemHasNews(display.window)) {
    PumpWindowSystem();
  }
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) TakeIn(event);
  TakeInDesktopFullscreen();
}

void LookAgain() { looked = false; }

// SDL hides the pointer only over its own windows, so outside the client area it
// always shows whatever the setting.
void ApplyPointerSetting() {
  pointerPending = false;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(pointerAllowed ? SDL_ENABLE : SDL_DISABLE);
}

void ApplyPendingPointer() {
  if (pointerPending) ApplyPointerSetting();
}

void ForgetPointerPosition() { pointerInside = false; }

void ForgetFullscreenKeys() { f11 = altEnter = FullscreenKey{}; }

}  // namespace sdl

bool AppSuspended() {
  sdl::TakeInMessages();
  return sdl::messages.suspended;
}

bool CloseRequested() {
  sdl::TakeInMessages();
  const bool asked = sdl::messages.closeRequested;
  sdl::messages.closeRequested = false;
  return asked;
}

int KeyHits(int key) {
  sdl::TakeInMessages();
  return sdl::messages.keys.TakeHits(key);
}

void FlushKeys() {
  sdl::TakeInMessages();
  sdl::messages.keys.Flush();
}

int TakeEvent() {
  if (sdl::messages.events.Empty()) sdl::TakeInMessages();
  return sdl::messages.events.Take();
}

// Put on the window with the frame's present (sdl::ApplyPendingPointer): hiding the pointer
// makes SDL build its blank cursor, a millisecond the frame on its way need not wait for.
void ShowPointer() {
  sdl::pointerAllowed = true;
  sdl::pointerPending = true;
}

void HidePointer() {
  sdl::pointerAllowed = false;
  sdl::pointerPending = true;
}
