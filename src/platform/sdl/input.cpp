// SDL's events as the game's window messages, taken in only when the game asks.
#include "platform.h"
#include "sdl_backend.h"
#include "backend_state.h"
#include "sound_level.h"
#include "virtual_keys.h"

static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_RETURN == 40 && SDL_SCANCODE_F1 == 58 &&
                  SDL_SCANCODE_RIGHT == 79 && SDL_SCANCODE_KP_1 == 89 &&
                  SDL_SCANCODE_LCTRL == 224 && SDL_SCANCODE_RGUI == 231,
              "SDL scancodes are USB keyboard usages");

namespace sdl {

namespace {

void Send(Input& input, WindowMessage::Kind kind, int key = 0, bool repeat = false) {
  input.messages.TakeIn(WindowMessage{kind, key, repeat});
}

void PointerEnters(Input& input) {
  if (input.pointerInside) return;
  input.pointerInside = true;
  Send(input, WindowMessage::mouseEnter);
}

void PointerLeaves(Input& input) {
  if (!input.pointerInside) return;
  input.pointerInside = false;
  Send(input, WindowMessage::mouseLeave);
}

// The application is deactivated once and reactivated once, however many of SDL's focus
// and minimise events say so.
void Deactivate(Input& input) {
  if (!input.messages.suspended) Send(input, WindowMessage::suspend);
}

void Reactivate(Input& input) {
  if (input.messages.suspended) Send(input, WindowMessage::resume);
}

void TakeInWindowEvent(Input& input, const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: Send(input, WindowMessage::close); break;
    // A window hidden from view is deactivated as a minimised one is: so is a web page
    // whose tab went to the background.
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: Deactivate(input); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN: Reactivate(input); break;
    case SDL_WINDOWEVENT_ENTER: PointerEnters(input); break;
    case SDL_WINDOWEVENT_LEAVE: PointerLeaves(input); break;
    default: break;
  }
}

void TakeInTypedText(Input& input, const char* text) {
  for (const char* c = text; *c; ++c) {
    if ((static_cast<unsigned char>(*c) & 0xC0) != 0x80) Send(input, WindowMessage::keyChar);
  }
}

void Act(Input& input, FullscreenKey::Action action) {
  switch (action) {
    case FullscreenKey::maximise: AskMaximise(); break;
    case FullscreenKey::escDown: Send(input, WindowMessage::keyDown, keyEsc); break;
    case FullscreenKey::escUp: Send(input, WindowMessage::keyUp, keyEsc); break;
    case FullscreenKey::nothing: break;
  }
}

bool TakeInFullscreenKey(Input& input, const Display& display, const SDL_KeyboardEvent& key) {
  if (CanvasInPage()) return false;
  const SDL_Scancode code = key.keysym.scancode;
  const bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
  FullscreenKey* which = code == SDL_SCANCODE_F11 ? &input.f11 : enter ? &input.altEnter : nullptr;
  if (!which) return false;
  if (key.type == SDL_KEYDOWN) {
    if (which == &input.altEnter && !input.altEnter.Held() && (key.keysym.mod & KMOD_ALT) == 0) return false;
    Act(input, which->Down(display.fullscreen, key.repeat != 0));
    return true;
  }
  if (!which->Held()) return false;
  Act(input, which->Up());
  return true;
}

void TakeIn(Input& input, const Display& display, const SDL_Event& event) {
  if (TheBackend().audio->level.TakeKey(event)) return;
  switch (event.type) {
    case SDL_QUIT: Send(input, WindowMessage::close); break;  // SIGINT or SIGTERM
    case SDL_AUDIODEVICEREMOVED:
      if (!event.adevice.iscapture) TheBackend().audio->DeviceRemoved(event.adevice.which);
      break;
    case SDL_WINDOWEVENT:
      if (display.Shows(event.window.windowID)) TakeInWindowEvent(input, event.window);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (display.Shows(event.key.windowID) && !TakeInFullscreenKey(input, display, event.key)) {
        const int key = VirtualKeyForUsage(event.key.keysym.scancode);
        if (event.type == SDL_KEYDOWN) {
          Send(input, WindowMessage::keyDown, key, event.key.repeat != 0);
        } else {
          Send(input, WindowMessage::keyUp, key);
        }
      }
      break;
    case SDL_TEXTINPUT:
      if (display.Shows(event.text.windowID)) TakeInTypedText(input, event.text.text);
      break;
    case SDL_MOUSEMOTION:
      if (display.Shows(event.motion.windowID)) {
        PointerEnters(input);
        Send(input, WindowMessage::mouseMove);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (display.Shows(event.button.windowID)) {
        Send(input, event.type == SDL_MOUSEBUTTONDOWN ? WindowMessage::mouseDown : WindowMessage::mouseUp);
      }
      break;
    case SDL_MOUSEWHEEL:
      if (display.Shows(event.wheel.windowID)) Send(input, WindowMessage::mouseWheel);
      break;
    default: TheBackend().controllers.TakeIn(event); break;
  }
}

}  // namespace

// A connection that failed since the last look (a present the compositor did not take)
// ends the display before SDL dispatches on it again: libdecor's dispatch goes round for
// ever on a failed connection that still has events queued.
void PumpWindowSystem(SDL_Window* window) {
  std::string why;
  if (WindowSystemConnectionLost(window, why)) LoseDisplay(why);
  SDL_PumpEvents();
  if (WindowSystemConnectionLost(window, why)) LoseDisplay(why);
}

// Every query takes in all that the window system has waiting. A frame asks several times
// and a full look costs system calls (reads of the connection to the X server that find
// nothing, four times over), so a full look is taken at the frame's first query, after a
// present, a delay or a display's opening or closing; the frame's later queries look again
// only when the connection has something to read (one poll), and take in what SDL itself
// has queued since. A full look first lets go of the keys held since the focus that the
// window system has up by now (held_keys.h).
void Input::TakeInMessages(Display& display) {
  if (!looked) {
    looked = true;
    heldKeys.ForgetLetGo(display.window);
    PumpWindowSystem(display.window);
  } else if (WindowSystemHasNews(display.window)) {
    PumpWindowSystem(display.window);
  }
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) TakeIn(*this, display, event);
  desktopFullscreen.TakeIn(display, messages);
}

// SDL hides the pointer only over its own windows, so outside the client area it
// always shows whatever the setting.
void Input::ApplyPointerSetting() {
  pointerPending = false;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(pointerAllowed ? SDL_ENABLE : SDL_DISABLE);
}

void Input::ApplyPendingPointer() {
  if (pointerPending) ApplyPointerSetting();
}

// Put on the window with the frame's present (ApplyPendingPointer): hiding the pointer
// makes SDL build its blank cursor, a millisecond the frame on its way need not wait for.
void Input::AskPointer(bool shown) {
  pointerAllowed = shown;
  pointerPending = true;
}

}  // namespace sdl

namespace {

// The run's window messages, all that the window system has sent taken in.
MessageState& MessagesNow() {
  sdl::Backend& backend = sdl::TheBackend();
  backend.input.TakeInMessages(backend.display);
  return backend.input.messages;
}

}  // namespace

bool AppSuspended() { return MessagesNow().suspended; }

bool CloseRequested() {
  MessageState& messages = MessagesNow();
  const bool asked = messages.closeRequested;
  messages.closeRequested = false;
  return asked;
}

int KeyHits(int key) { return MessagesNow().keys.TakeHits(key); }

void FlushKeys() { MessagesNow().keys.Flush(); }

int TakeEvent() {
  sdl::Backend& backend = sdl::TheBackend();
  MessageState& messages = backend.input.messages;
  if (messages.events.Empty()) backend.input.TakeInMessages(backend.display);
  return messages.events.Take();
}

void ShowPointer() { sdl::TheBackend().input.AskPointer(true); }

void HidePointer() { sdl::TheBackend().input.AskPointer(false); }
