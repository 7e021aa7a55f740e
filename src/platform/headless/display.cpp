// The virtual display: opening and closing, the drawing state, and frame pacing.
#include <string>

#include "picture.h"
#include "sound.h"
#include "trace.h"
#include "virtual_platform.h"

namespace {
VirtualPlatform& vp = virtualPlatform;

std::string Fields(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : " ") + p;
  return out;
}
}  // namespace

bool OpenDisplay(int width, int height, int depth, int refreshRate, int) {
  FinishSoundLoads();
  if (vp.displayOpen) CloseDisplay();
  Trace("display", Fields({"open", std::to_string(width), std::to_string(height),
                           std::to_string(depth), std::to_string(refreshRate)}));
  vp.displayOpen = true;
  vp.fullscreen = depth != 0;
  vp.window = ++vp.lastWindow;
  vp.maximised = false;
  vp.styles[vp.window] = 0;
  vp.originX = vp.originY = 0;
  vp.scaleX = vp.scaleY = 1;
  vp.rotation = 0;
  ResetMaskColour();
  vp.messages.keys.Flush();
  vp.schedule.Restart(vp.now);
  return true;
}

void CloseDisplay() {
  if (!vp.displayOpen) return;
  Trace("display", "close");
  vp.displayOpen = false;
  vp.styles.erase(vp.window);
  vp.window = 0;
  vp.maximised = false;
  vp.messages.keys.Flush();
}

std::string DisplayError() { return "no display"; }

void SetOrigin(float x, float y) {
  BeginFrameLoopOnce();
  vp.originX = x;
  vp.originY = y;
  Trace("origin", TraceFloat(x) + " " + TraceFloat(y));
}

void SetScale(float x, float y) {
  vp.scaleX = x;
  vp.scaleY = y;
}

void SetRotation(float degrees) { vp.rotation = degrees; }

void PresentFrame(int) {
  if (!vp.displayOpen) return;
  int64_t deadline = vp.schedule.NextDeadline(vp.now);
  if (deadline > vp.now) vp.now = deadline;
}

void ClearScreen() { Trace("state", StateFields()); }

void DrawImage(const ImageHandle& image, float x, float y, int frame) {
  if (!image) return;
  Trace("draw", Fields({image->path, std::to_string(frame), TraceFloat(x), TraceFloat(y),
                        TraceFloat(vp.scaleX), TraceFloat(vp.scaleY), TraceFloat(vp.rotation)}));
}
