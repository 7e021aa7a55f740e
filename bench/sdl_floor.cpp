// The floor under the game's own figures: a plain SDL program that opens the game's window
// as the game opens it (640 x 480, its caption, SDL's software renderer writing to the
// window itself, no session bus looked for where none is known) and presents, and nothing
// else: no pictures, no sound, no decoding. scripts/bench.sh sets the game's figures
// beside it.
//   sdl_floor          presents one cleared frame, prints first_frame_us=WALL CLOCK (us)
//                      and ends: the start-up floor
//   sdl_floor --idle   presents the frame 60 times a second until it is ended by a signal,
//                      taking in the window's events as any window must: the idle floor
#define SDL_MAIN_HANDLED  // the program starts at its own main, as the game does
#include <SDL.h>
#include <sys/stat.h>
#include <time.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

volatile std::sig_atomic_t stop = 0;

void Stop(int) { stop = 1; }

long long WallClockUs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

#ifdef _WIN32
// Windows: SDL's own counter and delay, at the 1 ms timer period that SDL sets.
struct Deadline {
  Uint64 at = SDL_GetPerformanceCounter();
  void Advance(int ms) { at += SDL_GetPerformanceFrequency() * static_cast<Uint64>(ms) / 1000; }
  void SleepTo() const {
    const Uint64 now = SDL_GetPerformanceCounter();
    if (now < at) SDL_Delay(static_cast<Uint32>((at - now) * 1000 / SDL_GetPerformanceFrequency()));
  }
};
#else
struct Deadline {
  timespec at = [] {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
  }();
  void Advance(int ms) {
    at.tv_nsec += ms * 1000000L;
    if (at.tv_nsec >= 1000000000L) {
      at.tv_nsec -= 1000000000L;
      ++at.tv_sec;
    }
  }
  void SleepTo() const {
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR && !stop) {
    }
  }
};
#endif

void Idle(SDL_Renderer* renderer) {
  std::signal(SIGTERM, Stop);
  std::signal(SIGINT, Stop);
  Deadline next;
  for (long frame = 0; !stop; ++frame) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) stop = 1;
    }
    SDL_RenderPresent(renderer);
    // 60 a second: 16 or 17 ms, two frames in three of 17.
    next.Advance(frame % 3 == 0 ? 16 : 17);
    next.SleepTo();
  }
}

}  // namespace

// As the game: no session bus looked for where none is known (a desktop of Linux's own).
void KeepOffUnknownSessionBus() {
#ifndef _WIN32
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) return;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat bus {};
  if (runtime && stat((std::string(runtime) + "/bus").c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode)) return;
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
#endif
}

int main(int argc, char** argv) {
  const bool idle = argc > 1 && std::strcmp(argv[1], "--idle") == 0;
  SDL_SetMainReady();
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  KeepOffUnknownSessionBus();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "sdl_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("Varnhold: Quendrel", SDL_WINDOWPOS_UNDEFINED,
                                        SDL_WINDOWPOS_UNDEFINED, 640, 480, SDL_WINDOW_SHOWN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "sdl_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  if (idle) {
    Idle(renderer);
  } else {
    std::printf("first_frame_us=%lld\n", WallClockUs());
    std::fflush(stdout);
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
