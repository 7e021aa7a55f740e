// The virtual display: opening and closing, the drawing state, and frame pacing.
#include <string>

#include "picture.h"
#include "trace.h"
#include "world.h"

namespace {
using virtual_platform::world;

std::string Fields(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : " ") + p;
  return out;
}
}  // namespace

bool OpenDisplay(int width, int height, int depth, int refreshRate, int) {
  // Reopening closes the old window first, so the trace shows its close before the new open.
  if (world.displayOpen) CloseDisplay();
  Trace("display", Fields({"open", std::to_string(width), std::to_string(height),
                           std::to_string(depth), std::to_string(refreshRate)}));
  world.displayOpen = true;
  world.fullscreen = depth != 0;
  // Closing leaves the counter alone, so a reopened window gets a new id; window is 0 while none
  // is open.
  world.window = ++world.lastWindow;
  world.maximised = false;
  world.styles[world.window] = 0;
  world.originX = world.originY = 0;
  world.scaleX = world.scaleY = 1;
  world.rotation = 0;
  ResetMaskColour();
  // Key state from before the opening must not reach the new window.
  world.messages.keys.Flush();
  // Deadlines count from the opening, not from where an earlier display left the schedule.
  world.schedule.Restart(world.now);
  return true;
}

void CloseDisplay() {
  if (!world.displayOpen) return;
  Trace("display", "close");
  world.displayOpen = false;
  world.styles.erase(world.window);
  world.window = 0;
  world.maximised = false;
  world.messages.keys.Flush();
}

std::string DisplayError() { return "no display"; }

void SetOrigin(float x, float y) {
  world.originX = x;
  world.originY = y;
  Trace("origin", TraceFloat(x) + " " + TraceFloat(y));
}

void SetScale(float x, float y) {
  world.scaleX = x;
  world.scaleY = y;
}

void SetRotation(float degrees) { world.rotation = degrees; }

void PresentFrame(int) {
  if (!world.displayOpen) return;
  // Nothing sleeps here: the virtual clock itself jumps to the deadline, so waiting takes no real
  // time.
  int64_t deadline = world.schedule.NextDeadline(world.now);
  if (deadline > world.now) world.now = deadline;
}

// Nothing is drawn, so there is nothing to clear.
void ClearScreen() {}

void DrawImage(const ImageHandle& image, float x, float y, int frame) {
  if (!image) return;
  // Scale and rotation go on each draw line because their setters leave no trace of their own;
  // SetOrigin writes its own line.
  Trace("draw", Fields({image->path, std::to_string(frame), TraceFloat(x), TraceFloat(y),
                        TraceFloat(world.scaleX), TraceFloat(world.scaleY), TraceFloat(world.rotation)}));
}
