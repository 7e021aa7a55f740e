// The run's one backend.
#include "backend_state.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace sdl {

namespace {

// The only way platform.h's free calls have to the run's state.
std::unique_ptr<Backend> backend;

}  // namespace

void MakeBackend() { backend = std::make_unique<Backend>(); }

void DestroyBackend() { backend.reset(); }

// Asked before StartPlatform or after the end, a program of ours is wrong: it says so and
// stops, where it would otherwise read through a null pointer.
Backend& TheBackend() {
  if (!backend) {
    std::fputs("quendrel: the platform was asked for before it started or after it ended\n", stderr);
    std::abort();
  }
  return *backend;
}

Backend* BackendIfAny() { return backend.get(); }

}  // namespace sdl
