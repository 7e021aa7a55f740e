// The game's window, as the build's target has it (target.h's TargetWindow): platform.h's
// window calls and the backend's own questions of the window, each taken to the target's
// hook, or done as SDL's own window does where the target has none.
#include "backend_state.h"
#include "platform.h"
#include "sdl_backend.h"
#include "target.h"

namespace {

const sdl::TargetWindow& Window() { return *sdl::TheTarget().window; }

bool IsCurrent(WindowHandle window) {
  return sdl::TheBackend().display.Shows(window);
}

}  // namespace

namespace sdl {

Uint32 NewWindowFlags() { return Window().newWindowFlags; }

void StyleNewWindow(SDL_Window* window) {
  if (const auto style = Window().styleNew) style(window);
}

void ApplyWindowStyle() {
  if (const auto apply = Window().applyStyle) apply();
}

void AskMaximise() {
  if (const auto ask = Window().askMaximise) ask();
}

double DesktopScale() {
  if (const auto scale = Window().desktopScale) return scale();
  const WindowSystem* system = CurrentWindowSystem();
  return system && system->desktopScale ? system->desktopScale() : 1.0;
}

void NewWindowFrame(int& width, int& height) {
  if (const auto frame = Window().newWindowFrame) return frame(width, height);
  const WindowSystem* system = CurrentWindowSystem();
  if (system && system->newWindowFrame) system->newWindowFrame(width, height);
}

}  // namespace sdl

WindowHandle FindGameWindow(const std::string& caption) {
  if (const auto find = Window().find) return find(caption);
  const sdl::Display& display = sdl::TheBackend().display;
  if (!display.window || caption != SDL_GetWindowTitle(display.window)) return 0;
  return display.windowId;
}

TRect DesktopRect() { return Window().desktopRect(); }

void MoveWindow(WindowHandle window, int x, int y) {
  if (const auto move = Window().move) move(window, x, y);
}

int32_t GetWindowStyle(WindowHandle window) {
  if (const auto style = Window().style) return style(window);
  return IsCurrent(window) ? sdl::TheBackend().display.style : 0;
}

void SetWindowStyle(WindowHandle window, int32_t style) {
  if (const auto set = Window().setStyle) return set(window, style);
  if (IsCurrent(window)) sdl::TheBackend().display.style = style;
}

void RedrawWindowFrame(WindowHandle window) {
  if (const auto redraw = Window().redrawFrame) redraw(window);
}

bool WindowMaximised(WindowHandle window) { return Window().maximised(window); }
