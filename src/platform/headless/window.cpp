// The virtual window on a desktop of the runner's --desktop size.
#include "trace.h"
#include "world.h"

namespace {
using virtual_platform::world;
}

WindowHandle FindGameWindow(const std::string& caption) {
  // The caption must equal the title exactly, and 0 stands for no window.
  return world.displayOpen && caption == world.title ? world.window : 0;
}

TRect DesktopRect() {
  TRect rect;
  rect.right = world.desktopWidth;
  rect.bottom = world.desktopHeight;
  return rect;
}

void MoveWindow(WindowHandle window, int x, int y) {
  // Zero is tested on its own because world.window may itself be 0. The move is only traced; no
  // position is kept.
  if (window == 0 || window != world.window) return;
  Trace("window", std::to_string(x) + " " + std::to_string(y));
}

int32_t GetWindowStyle(WindowHandle window) {
  auto it = world.styles.find(window);
  return it == world.styles.end() ? 0 : it->second;
}

void SetWindowStyle(WindowHandle window, int32_t style) {
  // A handle without an entry is ignored, not added, so GetWindowStyle goes on returning 0 for it.
  if (auto it = world.styles.find(window); it != world.styles.end()) it->second = style;
}

void RedrawWindowFrame(WindowHandle) {}

bool WindowMaximised(WindowHandle window) {
  return window != 0 && window == world.window && world.maximised;
}
