// The virtual window on a desktop of the runner's --desktop size.
#include "trace.h"
#include "virtual_platform.h"

namespace {
VirtualPlatform& vp = virtualPlatform;
}

WindowHandle FindGameWindow(const std::string& caption) {
  return vp.displayOpen && caption == vp.title ? vp.window : 0;
}

TRect DesktopRect() {
  TRect rect;
  rect.right = vp.options.desktopWidth;
  rect.bottom = vp.options.desktopHeight;
  return rect;
}

void MoveWindow(WindowHandle window, int x, int y) {
  if (window == 0 || window != vp.window) return;
  Trace("window", std::to_string(x) + " " + std::to_string(y));
}

int32_t GetWindowStyle(WindowHandle window) {
  auto it = vp.styles.find(window);
  return it == vp.styles.end() ? 0 : it->second;
}

void SetWindowStyle(WindowHandle window, int32_t style) {
  if (auto it = vp.styles.find(window); it != vp.styles.end()) it->second = style;
}

void RedrawWindowFrame(WindowHandle) {}

bool WindowMaximised(WindowHandle window) {
  return window != 0 && window == vp.window && vp.maximised;
}
