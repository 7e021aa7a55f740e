// Keys held since before the window got the focus, told apart as SDL takes in its events.
#include "held_keys.h"

#include <SDL.h>

#include <bitset>
#include <vector>

#include "sdl_backend.h"

namespace sdl {

namespace {

// Touched only by the watch, which SDL calls on the thread that takes in the events (the
// game's) as it queues each of them, in the window system's order, before the game takes any
// of them in.
std::bitset<SDL_NUM_SCANCODES> heldAtFocus;

void KeysDownAtFocus(SDL_Window* window) {
  heldAtFocus.reset();
  std::vector<SDL_Scancode> down;
  const WindowSystem* system = CurrentWindowSystem();
  if (system && system->keysDown && system->keysDown(window, down)) {
    for (SDL_Scancode key : down) heldAtFocus.set(key);
    return;
  }
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  for (int key = 0; key < count && key < SDL_NUM_SCANCODES; ++key) heldAtFocus.set(key, state[key] != 0);
}

// The event is queued as the watch leaves it.
int Watch(void*, SDL_Event* event) {
  switch (event->type) {
    case SDL_WINDOWEVENT:
      if (event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        KeysDownAtFocus(SDL_GetWindowFromID(event->window.windowID));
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

}  // namespace sdl
