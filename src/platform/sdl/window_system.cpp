// The window system SDL's video runs on, and what the backend asks of it: the hook of its
// folder where it has one, what any window does where it has not.
#include "window_system.h"

#include <cstring>

#include "display_loss.h"
#include "sdl_backend.h"

namespace sdl {

// Nothing is cached: each call asks SDL again, so the answer follows its video as it starts and
// stops. Names are compared as text, and the first match in the list wins.
const WindowSystem* CurrentWindowSystem() {
  const char* driver = SDL_GetCurrentVideoDriver();
  // SDL gives null while its video is down, and strcmp must not be handed a null.
  if (!driver) return nullptr;
  for (const WindowSystem* const* system = windowSystems; *system; ++system) {
    if (std::strcmp((*system)->driver, driver) == 0) return *system;
  }
  return nullptr;
}

void PrepareVideo(const std::string& asked) {
  // No driver is chosen yet, so CurrentWindowSystem would give null here: the whole list is walked
  // instead.
  for (const WindowSystem* const* system = windowSystems; *system; ++system) {
    if ((*system)->beforeVideo) (*system)->beforeVideo(asked);
  }
}

bool WhyNoWindowSystem(std::string& why) {
  for (const WindowSystem* const* system = windowSystems; *system; ++system) {
    // The order of the list decides whose reason is told, as the first hook to return true ends
    // the search.
    if ((*system)->whyUnreachable && (*system)->whyUnreachable(why)) return true;
  }
  return false;
}

bool VideoMayStartOffMainThread() {
  // An empty list would fall through the loop below to true.
  if (!windowSystems[0]) return false;
  for (const WindowSystem* const* system = windowSystems; *system; ++system) {
    if (!(*system)->startsOffMainThread) return false;
  }
  return true;
}

void WatchDisplayConnection() {
  const WindowSystem* system = CurrentWindowSystem();
  if (system && system->watchConnection) system->watchConnection();
}

bool WindowSystemHasNews(SDL_Window* window) {
  const WindowSystem* system = CurrentWindowSystem();
  // A missing system or hook counts as news, unlike the yes-or-no questions below, where it counts
  // as false.
  return !system || !system->hasNews || system->hasNews(window);
}

void AwaitWindowSystem(SDL_Window* window, int waitMs) {
  const WindowSystem* system = CurrentWindowSystem();
  if (system && system->awaitNews) {
    system->awaitNews(window, waitMs);
  } else if (waitMs > 0) {
    SDL_Delay(static_cast<Uint32>(waitMs));
  }
}

bool WindowSystemConnectionLost(SDL_Window* window, std::string& why) {
  const WindowSystem* system = CurrentWindowSystem();
  return system && system->connectionLost && system->connectionLost(window, why);
}

bool PaintsItsOwnBlack(SDL_Window* window) {
  const WindowSystem* system = CurrentWindowSystem();
  return system && system->paintsItsOwnBlack && system->paintsItsOwnBlack(window);
}

void PrepareFramebuffer() {
  const WindowSystem* system = CurrentWindowSystem();
  // The hint is set to "0" as well, since SDL picks for itself when it is unset.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, system && system->pixelsThroughRenderer ? "1" : "0");
}

bool KeepsOneWindow() {
  const WindowSystem* system = CurrentWindowSystem();
  return system && system->keepsOneWindow;
}

bool CanvasInPage() {
  const WindowSystem* system = CurrentWindowSystem();
  return system && system->canvasInPage;
}

void TellDisplayOpened(bool fullscreen) {
  const WindowSystem* system = CurrentWindowSystem();
  if (system && system->displayOpened) system->displayOpened(fullscreen);
}

void IdentifyWindow(SDL_Window* window, const std::string& title) {
  const WindowSystem* system = CurrentWindowSystem();
  if (system && system->identify) system->identify(window, title);
}

bool ShownFullscreen(SDL_Window* window) {
  const WindowSystem* system = CurrentWindowSystem();
  // The hook's return says only whether it could tell; the answer is in `fullscreen`. True with
  // `fullscreen` false means windowed, and SDL's flags are not read.
  if (bool fullscreen = false; system && system->shownFullscreen && system->shownFullscreen(window, fullscreen)) {
    return fullscreen;
  }
  // SDL's desktop fullscreen flag contains this bit too, so both kinds of fullscreen pass.
  return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

}  // namespace sdl
