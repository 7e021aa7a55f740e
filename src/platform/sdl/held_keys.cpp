// Keys held since before the window got the focus, told apart as SDL takes in its events.
#include "held_keys.h"

#include <SDL.h>

#include <vector>

#include "sdl_backend.h"

namespace sdl {

namespace {

// The keys down at this moment, as the window system has them where it can tell, else as
// SDL has them.
std::bitset<SDL_NUM_SCANCODES> KeysDownNow(SDL_Window* window) {
  std::bitset<SDL_NUM_SCANCODES> keys;
  std::vector<SDL_Scancode> down;
  const WindowSystem* system = CurrentWindowSystem();
  if (system && system->keysDown && system->keysDown(window, down)) {
    for (SDL_Scancode key : down) keys.set(key);
    return keys;
  }
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  for (int key = 0; key < count && key < SDL_NUM_SCANCODES; ++key) keys.set(key, state[key] != 0);
  return keys;
}

}  // namespace

// The event is queued as the watch leaves it.
int HeldKeys::OnEvent(void* keys, SDL_Event* event) {
  std::bitset<SDL_NUM_SCANCODES>& heldAtFocus = static_cast<HeldKeys*>(keys)->heldAtFocus_;
  switch (event->type) {
    case SDL_WINDOWEVENT:
      if (event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        heldAtFocus = KeysDownNow(SDL_GetWindowFromID(event->window.windowID));
      } else if (event->window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        heldAtFocus.reset();
      }
      break;
    case SDL_KEYDOWN:
      if (event->key.keysym.scancode < SDL_NUM_SCANCODES && heldAtFocus.test(event->key.keysym.scancode)) {
        event->key.repeat = 1;
      }
      break;
    case SDL_KEYUP:
      if (event->key.keysym.scancode < SDL_NUM_SCANCODES) heldAtFocus.reset(event->key.keysym.scancode);
      break;
    default: break;
  }
  return 1;
}

// SDL forgets its watches as it quits, and then forgets nothing more here.
HeldKeys::~HeldKeys() {
  if (watching_) SDL_DelEventWatch(OnEvent, this);
}

void HeldKeys::Watch() {
  if (watching_) return;
  watching_ = true;
  SDL_AddEventWatch(OnEvent, this);
}

// Only while a key is marked: the window system is asked then (a round trip to an X server).
void HeldKeys::ForgetLetGo(SDL_Window* window) {
  if (heldAtFocus_.none()) return;
  heldAtFocus_ &= KeysDownNow(window);
}

}  // namespace sdl
