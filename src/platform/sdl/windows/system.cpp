// The Windows desktop as the game's window system: SDL's "windows" video driver. Only the
// queries' look at the queue is its own; the rest is what any window does.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>

#include "backend_state.h"
#include "clock.h"
#include "window_system.h"

namespace sdl {

namespace {

// A frame's queries come within a millisecond of each other: the queue is looked at no
// more often than that, and what comes meanwhile is taken in by the next look (at the
// latest, the full look that starts the next frame).
constexpr int64_t lookEveryNs = 1000000;

// Whether the game's thread has any message waiting in its queue, or sent to it, asked
// without taking one out: a look at the queue costs the system far less than SDL's pump,
// which goes through every message it finds and keeps its own books besides (under Wine,
// each is a request to the Wine server).
bool QueueHasNews(SDL_Window*) {
  int64_t& lookedAt = TheBackend().program.queueLookedAt;
  const int64_t now = NowNs();
  if (lookedAt != 0 && now - lookedAt < lookEveryNs) return false;
  lookedAt = now;
  return HIWORD(GetQueueStatus(QS_ALLINPUT)) != 0;
}

}  // namespace

extern const WindowSystem windowsSystem;
const WindowSystem windowsSystem{
    .driver = "windows",
    .hasNews = QueueHasNews,
};

}  // namespace sdl
