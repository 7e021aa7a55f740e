// Opening and closing the display, and presenting frames at the game's pace.
#include <SDL_opengl.h>

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cmath>
#include <cstring>
#include <vector>

#include "icon_pixels.h"
#include "picture.h"
#include "platform.h"
#include "sdl_backend.h"


namespace sdl {
Display display;
}  // namespace sdl

namespace {

using sdl::display;

std::string displayError;

bool NoDisplay(const std::string& what) {
  displayError = what + ": " + SDL_GetError();
  return false;
}

void SetIcon(SDL_Window* window) {
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<void*>(static_cast<const void*>(gameIconPixels)), gameIconSize, gameIconSize, 32,
      gameIconSize * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

// On Wayland with libdecor's decorations, SDL 2.26 goes on calling into the decorations of
// a window it has destroyed or remade, and crashes the game: there the run keeps its one
// window, made for OpenGL from the start (a renderer would otherwise remake it), which a
// close leaves standing and the next open takes up again, switching it between fullscreen
// and a window in place. SDL destroys it as it quits.
SDL_Window* keptWindow = nullptr;

bool KeepsItsWindow() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "wayland") == 0;
}

// On the monitor that held the last display: fullscreen fills that monitor.
SDL_Window* MakeWindow(int width, int height, bool fullscreen) {
  Uint32 flags = SDL_WINDOW_SHOWN;
  // In a web page the page makes the frame fullscreen and the browser scales it: the canvas
  // is drawn the same way in the window and in fullscreen.
  if (fullscreen && !sdl::CanvasInPage()) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (KeepsItsWindow()) flags |= SDL_WINDOW_OPENGL;
  const int monitor = sdl::MonitorInUse();
  // Fullscreen is made at the monitor's size from the start: a window made at the frame's
  // size would be resized to the monitor's as the window manager takes it, and each size
  // gives the window new pixels, fresh to the game and to the window system.
  SDL_Rect bounds{};
  if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0 && SDL_GetDisplayBounds(monitor, &bounds) == 0 &&
      bounds.w > 0 && bounds.h > 0) {
    width = bounds.w;
    height = bounds.h;
  }
  return SDL_CreateWindow(sdl::AppTitle().c_str(), SDL_WINDOWPOS_UNDEFINED_DISPLAY(monitor),
                          SDL_WINDOWPOS_UNDEFINED_DISPLAY(monitor), width, height, flags);
}

// Out of a maximised state first, which would otherwise come back with the window.
SDL_Window* TakeUpKeptWindow(int width, int height, bool fullscreen) {
  SDL_Window* window = keptWindow;
  keptWindow = nullptr;
  SDL_RestoreWindow(window);
  if (SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    SDL_DestroyWindow(window);
    return nullptr;
  }
  if (!fullscreen) SDL_SetWindowSize(window, width, height);
  return window;
}

// Mesa draws OpenGL on the processor where no graphics hardware is to be had (llvmpipe,
// softpipe, swrast), on many threads and at many times the cost of SDL's own software
// renderer for the same frame.
bool DrawsOnProcessor(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) {
    return false;
  }
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const GLubyte* name = getString ? getString(GL_RENDERER) : nullptr;
  if (!name) return false;
  const char* text = reinterpret_cast<const char*>(name);
  for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
    if (std::strstr(text, cpu)) return true;
  }
  return false;
}

// SDL's renderers other than its own software one, in SDL's order of preference.
std::vector<int> DriverRenderers() {
  std::vector<int> drivers;
  for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
    SDL_RendererInfo info{};
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "software") != 0) {
      drivers.push_back(i);
    }
  }
  return drivers;
}

// A window's 640 x 480 frame costs less drawn by SDL's software renderer than handed to a
// graphics driver, and a window never waits for the vertical blank. Fullscreen wants the
// hardware, to scale the frame up to the screen and to wait for its blank, where there is
// any. The software renderer draws only where the video driver lets it write to the window
// itself (X11 and Windows do, Wayland does not): there the graphics driver's renderers are
// tried in turn, even those that draw on the processor. A renderer asked for by name
// (SDL_RENDER_DRIVER) is taken as it is.
SDL_Renderer* MakeRenderer(SDL_Window* window, bool fullscreen) {
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (asked && *asked) {
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0)) return renderer;
  }
  // The window is made for OpenGL: the renderer SDL prefers for it, and no other.
  if (KeepsItsWindow()) return SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  const std::vector<int> drivers = DriverRenderers();
  if (fullscreen && !sdl::CanvasInPage() && sdl::HardwareMayDraw(window)) {
    for (int driver : drivers) {
      SDL_Renderer* renderer = SDL_CreateRenderer(window, driver, SDL_RENDERER_ACCELERATED);
      if (renderer && !DrawsOnProcessor(renderer)) return renderer;
      if (renderer) SDL_DestroyRenderer(renderer);
    }
  }
  if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE)) return renderer;
  const std::string softwareRefused = SDL_GetError();
  for (int driver : drivers) {
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, driver, SDL_RENDERER_ACCELERATED)) {
      return renderer;
    }
  }
  if (drivers.empty()) SDL_SetError("%s", softwareRefused.c_str());
  return nullptr;
}

void CentrePointer() {
  int width = 0, height = 0;
  SDL_GetWindowSize(display.window, &width, &height);
  SDL_WarpMouseInWindow(display.window, width / 2, height / 2);
}

// Where the driver cannot wait for the vertical blank, SDL imitates it with a timer of
// whole milliseconds (16 for 60 Hz, which would run the game fast): only a blank the
// driver itself waits for may pace the game.
bool WaitsForBlank(SDL_Renderer* renderer) {
  if (SDL_RenderSetVSync(renderer, 1) != 0) return false;
  SDL_RendererInfo info{};
  bool real = SDL_GetRendererInfo(renderer, &info) == 0;
  if (real && std::strcmp(info.name, "software") == 0) real = false;
  if (real && std::strncmp(info.name, "opengl", 6) == 0) real = SDL_GL_GetSwapInterval() != 0;
  if (!real) SDL_RenderSetVSync(renderer, 0);
  return real;
}

// A fullscreen display first tries pacing by the vertical blank; a window never does, nor
// does a page, whose refreshes pace it.
void StartPacing(int rate) {
  display.schedule = FrameSchedule(rate);
  display.probe = VsyncProbe(rate);
  if (display.fullscreen && !sdl::CanvasInPage() && WaitsForBlank(display.renderer)) display.probe.Start(sdl::NowMs());
}

// The frame is drawn before any wait, so that at the deadline only its present is left.
sdl::Changed DrawFrame() {
  const sdl::Changed changed = sdl::DrawQueued();
  SDL_RenderFlush(display.renderer);
  return changed;
}

// Every frame is presented at its time. Where the window's own pixels hold the frame (SDL's
// software renderer), the window system is handed only the pixels that changed since the
// last present: none for a frame like the last, no 33 MB of a 4K screen for every frame.
sdl::PresentObserver presentObserver = nullptr;

void HandOver(const sdl::Changed& changed) {
  if (sdl::HandBands()) return;
  if (changed.all || !display.retained) {
    SDL_RenderPresent(display.renderer);
    return;
  }
  const PixelBox changedArea = sdl::ScreenArea(changed);
  const SDL_Rect area{changedArea.left, changedArea.top, changedArea.right - changedArea.left,
                      changedArea.bottom - changedArea.top};
  // Nothing changed, nothing to hand over: SDL would still wait for the X server to answer
  // (a round trip a frame) for an update of no pixels.
  if (area.w <= 0 || area.h <= 0) return;
  if (SDL_UpdateWindowSurfaceRects(display.window, &area, 1) != 0) {
    SDL_RenderPresent(display.renderer);
  }
}

void Present(const sdl::Changed& changed) {
  HandOver(changed);
  if (presentObserver) presentObserver();
}

void PresentProbing() {
  Present(DrawFrame());
  const int64_t now = sdl::NowMs();
  if (display.probe.Presented(now) == VsyncProbe::useSchedule) {
    SDL_RenderSetVSync(display.renderer, 0);
    display.schedule.Restart(now);
  }
}

bool paced = true;

void PresentScheduled() {
  const sdl::Changed changed = DrawFrame();
  if (display.firstFrame) {
    display.firstFrame = false;
    Present(changed);
    display.schedule.Restart(sdl::NowMs());
    return;
  }
  const int64_t deadline = display.schedule.NextDeadline(sdl::NowMs());
  if (paced) sdl::SleepUntilMs(deadline);
  Present(changed);
}

// Presents without waiting for the schedule, as a display does right after it opens.
void PresentAtOnce() {
  if (display.probe.Current() == VsyncProbe::probing) {
    PresentProbing();
  } else {
    Present(DrawFrame());
  }
}

// Sizing the window gives the software renderer new pixels for it, which hold no frame.
int WatchWindow(void*, SDL_Event* event) {
  if (event->type == SDL_WINDOWEVENT && display.window && event->window.windowID == display.windowId) {
    switch (event->window.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESIZED: sdl::ForgetDrawn(); break;
      // Shown afresh: all of it is handed over again, unless it shows only black that the
      // window system paints by itself.
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED: sdl::WindowUncovered(); break;
      default: break;
    }
  }
  return 1;
}

bool RetainsFrames(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer, &info) == 0 && std::strcmp(info.name, "software") == 0;
}

}  // namespace

// SDL's video and audio come up, and the window opens, while the music is still decoding.
// Without video the game has loaded all the same, and this says why.
bool OpenDisplay(int width, int height, int depth, int refreshRate, int) {
  const bool video = sdl::StartVideo();
  if (!video) displayError = SDL_GetError();
  // Without a display the game goes no further, and has nothing to say about its sound.
  if (video) sdl::OpenAudio();
  CloseDisplay();
  if (!video) return false;
  const bool fullscreen = depth != 0;
  SDL_Window* window = keptWindow ? TakeUpKeptWindow(width, height, fullscreen)
                                  : MakeWindow(width, height, fullscreen);
  if (!window) return NoDisplay(fullscreen ? "cannot open fullscreen" : "cannot open a window");
  SDL_Renderer* renderer = MakeRenderer(window, fullscreen);
  if (!renderer) {
    NoDisplay("cannot draw in the window");
    SDL_DestroyWindow(window);
    return false;
  }
  if (!fullscreen) sdl::StyleNewWindow(window);
  SetIcon(window);
  // The frame keeps its size and aspect whatever the window's: scaled up as far as it
  // fits and centred on black.
  SDL_RenderSetLogicalSize(renderer, width, height);

  static const bool watching = (SDL_AddEventWatch(WatchWindow, nullptr), true);
  (void)watching;
  sdl::ForgetDraws();
  display.window = window;
  display.renderer = renderer;
  display.retained = RetainsFrames(renderer);
  display.windowId = SDL_GetWindowID(window);
  display.fullscreen = fullscreen;
  display.style = 0;
  ++display.generation;
  displayError.clear();

  sdl::ResetDrawingState();
  ResetMaskColour();
  sdl::messages.keys.Flush();
  sdl::ForgetPointerPosition();
  sdl::ApplyPointerSetting();
  if (fullscreen) CentrePointer();

  StartPacing(refreshRate > 0 ? refreshRate : 60);
  // A new display is cleared and presented twice. Where the window system paints the new
  // window black itself, neither present hands it a pixel (a 4K window's are 33 MB, read by
  // the X server for the first time), the first leaves the window's fresh pixels untouched
  // and the second clears them; the first frame after them hands over only what it drew.
  const bool ownBlack = display.retained && display.probe.Current() != VsyncProbe::probing &&
                        sdl::PaintsItsOwnBlack(window);
  for (int i = 0; i < 2; ++i) {
    ClearScreen();
    if (ownBlack) {
      sdl::ClearUnhanded(i == 1);
      Present(sdl::Changed{false, SDL_Rect{}});
    } else {
      PresentAtOnce();
    }
  }
  if (display.probe.Current() != VsyncProbe::probing) display.schedule.Restart(sdl::NowMs());
  display.firstFrame = true;
  sdl::LookAgain();
  sdl::TellDisplayOpened(fullscreen);
  return true;
}

namespace sdl {

// The monitor that held the last window or fullscreen as it closed (the one with its
// centre): the first until a display has closed, and again when that monitor is gone.
int MonitorInUse() {
  if (display.monitor >= SDL_GetNumVideoDisplays()) display.monitor = 0;
  return display.monitor;
}

}  // namespace sdl

void CloseDisplay() {
  if (!display.window) return;
  const int held = SDL_GetWindowDisplayIndex(display.window);
  if (held >= 0) display.monitor = held;
  sdl::ForgetDraws();
  SDL_DestroyRenderer(display.renderer);
  if (KeepsItsWindow()) {
    keptWindow = display.window;
  } else {
    SDL_DestroyWindow(display.window);
  }
  display.renderer = nullptr;
  display.window = nullptr;
  display.windowId = 0;
  display.fullscreen = false;
  ++display.generation;
  sdl::messages.keys.Flush();
  sdl::LookAgain();
}

std::string DisplayError() { return displayError; }

void sdl::PaceFrames(bool on) { paced = on; }

void sdl::ObservePresents(PresentObserver observer) { presentObserver = observer; }

// A large copy is made from pixel buffers that live only while it is made, and a display
// that opens lets go of all the copies of the last: the allocator is asked to hand what it
// kept of them back to the system, once, after the frame that made them.
void ReturnFreedMemory() {
#ifdef __GLIBC__
  if (sdl::TakeLargeCopyMade()) malloc_trim(0);
#endif
}

void PresentFrame(int) {
  sdl::LookAgain();
  sdl::TendAudio();
  if (!display.renderer) return;
  ReturnFreedMemory();
  switch (display.probe.Current()) {
    case VsyncProbe::probing: PresentProbing(); break;
    case VsyncProbe::useVsync: Present(DrawFrame()); break;
    case VsyncProbe::useSchedule: PresentScheduled(); break;
  }
  sdl::ApplyWindowStyle();
  sdl::ApplyPendingPointer();
  // The music's decoders, held back while the window opened, start with the first frame
  // on the screen.
  static bool decodersLetGo = false;
  if (!decodersLetGo) {
    decodersLetGo = true;
    LetDecodersGo();
  }
}
