// Keys held since before the window got the focus, told apart as SDL takes in its events.
#include "held_keys.h"

#include <SDL.h>

#include <bitset>
#include <vector>

#include "sdl_backend.h"

namespace sdl {

namespace {

// Touched only on the thread that takes in the events (the game's): by the watch, which SDL
// calls as it queues each of them, in the window system's order, before the game takes any
// of them in, and as a frame's first look begins.
std::bitset<SDL_NUM_SCANCODES> heldAtFocus;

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

// The event is queued as the watch leaves it.
int Watch(void*, SDL_Event* event) {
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

}  // namespace

void WatchKeysHeldAtFocus() {
  static const bool watching = (SDL_AddEventWatch(Watch, nullptr), true);
  (void)watching;
}

// Only while a key is marked: the window system is asked then (a round trip to an X server).
void ForgetKeysLetGo(SDL_Window* window) {
  if (heldAtFocus.none()) return;
  heldAtFocus &= KeysDownNow(window);
}

}  // namespace sdl
