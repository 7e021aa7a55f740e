// The desktop's monitors, read from the window system at each use.
#include "monitors.h"

#include <algorithm>
#include <cstdint>

#include "window_system.h"

namespace sdl {

namespace {

// SDL's own list, which is what it has been told: on an X server it learns of monitors that
// come and go, not of one turned off or one whose size changes.
std::vector<SDL_Rect> SdlDisplays() {
  std::vector<SDL_Rect> monitors;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(i, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) monitors.push_back(bounds);
  }
  return monitors;
}

// How far a point lies outside a rectangle, squared: 0 inside it.
int64_t DistanceOutside(const SDL_Rect& r, SDL_Point p) {
  const int64_t dx = p.x < r.x ? r.x - p.x : p.x >= r.x + r.w ? p.x - (r.x + r.w - 1) : 0;
  const int64_t dy = p.y < r.y ? r.y - p.y : p.y >= r.y + r.h ? p.y - (r.y + r.h - 1) : 0;
  return dx * dx + dy * dy;
}

}  // namespace

std::vector<SDL_Rect> MonitorsNow(SDL_Window* window) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return {};
  const WindowSystem* system = CurrentWindowSystem();
  if (std::vector<SDL_Rect> monitors; system && system->monitors && system->monitors(window, monitors)) {
    return monitors;
  }
  return SdlDisplays();
}

bool WindowPlaceNow(SDL_Window* window, SDL_Rect& place) {
  if (!window) return false;
  const WindowSystem* system = CurrentWindowSystem();
  if (system && system->windowPlace && system->windowPlace(window, place)) return true;
  SDL_GetWindowPosition(window, &place.x, &place.y);
  SDL_GetWindowSize(window, &place.w, &place.h);
  return true;
}

// SDL's displays are matched to the monitor by its middle: SDL's list may be older than the
// window system's.
SDL_Rect WorkAreaOf(const SDL_Rect& monitor) {
  const SDL_Point middle{monitor.x + monitor.w / 2, monitor.y + monitor.h / 2};
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds{}, usable{}, area{};
    if (SDL_GetDisplayBounds(i, &bounds) != 0 || !SDL_PointInRect(&middle, &bounds)) continue;
    if (SDL_GetDisplayUsableBounds(i, &usable) == 0 && SDL_IntersectRect(&usable, &monitor, &area)) return area;
    break;
  }
  return monitor;
}

// The first monitor that lies nearest wins, so a point on none goes to the primary when
// it is as near as any.
bool MonitorHolding(const std::vector<SDL_Rect>& monitors, SDL_Point point, SDL_Rect& monitor) {
  if (monitors.empty()) return false;
  monitor = *std::min_element(monitors.begin(), monitors.end(), [point](const SDL_Rect& a, const SDL_Rect& b) {
    return DistanceOutside(a, point) < DistanceOutside(b, point);
  });
  return true;
}

}  // namespace sdl
