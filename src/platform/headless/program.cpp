// The virtual program: its folder, the clock, the ending, and the driver's side of the
// world (virtual_platform.h).
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "backend.h"
#include "executable_folder.h"
#include "trace.h"
#include "virtual_platform.h"
#include "world.h"

namespace virtual_platform {

World world;

void Configure(int32_t ticks, int desktopWidth, int desktopHeight) {
  world.now = ticks;
  world.desktopWidth = desktopWidth;
  world.desktopHeight = desktopHeight;
}

void QueueMessage(const WindowMessage& message) {
  // When mostWaitingMessages already wait, the new message is dropped and the waiting ones stay.
  if (world.pending.size() < mostWaitingMessages) world.pending.push_back(message);
}

// Unlike Delay, moves the clock without running the afterDelay handler.
void AdvanceClock(int64_t milliseconds) { world.now += milliseconds; }

void MaximiseWindow() {
  if (world.displayOpen && !world.fullscreen) world.maximised = true;
}

bool FullscreenOpen() { return world.displayOpen && world.fullscreen; }

void OnDelay(std::function<void()> handler) { world.afterDelay = std::move(handler); }

}  // namespace virtual_platform

namespace {

using virtual_platform::world;

void TraceLoad(const std::string& path, int flags) {
  Trace("load", path + " " + std::to_string(flags));
}

}  // namespace

void StartPlatform(int, char**) {
  const std::filesystem::path folder = virtual_platform::ExecutableFolder();
  std::error_code error;
  // Pictures and sounds load by relative paths such as gfx/title.png, so this must come before any
  // load. The error_code form reports failure here instead of throwing.
  std::filesystem::current_path(folder, error);
  if (error) StopWithError("cannot enter the game folder " + folder.string());
  ObserveLoads(TraceLoad);
}

std::string ProgramFolder() { return virtual_platform::ExecutableFolder().string(); }

void SetAppTitle(const std::string& title) { world.title = title; }

// One drawing driver, and no display flag changes what it does.
void SelectDrawingDriver(int) {}

// Ends by exception, so the stack unwinds and the caller's next line does not run.
void EndProgram(int status) { throw virtual_platform::ProgramEnded{status}; }

void StopWithError(const std::string& what) {
  FlushTrace();
  std::fprintf(stderr, "quendrel: %s\n", what.c_str());
  std::fflush(stderr);
  throw virtual_platform::ProgramEnded{1};
}

int32_t MillisecondCounter() {
  // Keeps the low 32 bits, so the counter wraps as a signed value: 2147483648 ms reads as
  // -2147483648, which GameClock's wrapping arithmetic accepts.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(world.now)));
}

void Delay(int milliseconds) {
  world.now += milliseconds;
  // The handler runs once the clock has moved, so it reads the time at the delay's end.
  if (world.afterDelay) world.afterDelay();
}
