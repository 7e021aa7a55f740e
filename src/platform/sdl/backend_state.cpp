// The run's one backend.
#include "backend_state.h"

#include <memory>

namespace sdl {

namespace {

// The only way platform.h's free calls have to the run's state.
std::unique_ptr<Backend> backend;

}  // namespace

void MakeBackend() { backend = std::make_unique<Backend>(); }

void DestroyBackend() { backend.reset(); }

Backend& TheBackend() { return *backend; }

Backend* BackendIfAny() { return backend.get(); }

}  // namespace sdl
