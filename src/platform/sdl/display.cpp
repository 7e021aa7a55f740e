// Opening and closing the display, and presenting frames at the game's pace.
#include <atomic>

#include "backend_state.h"
#include "desktop_fullscreen.h"
#include "held_keys.h"
#include "icon_pixels.h"
#include "monitors.h"
#include "picture.h"
#include "platform.h"
#include "sdl_backend.h"
#include "window_system.h"

namespace {

using sdl::Display;

bool NoDisplay(Display& display, const std::string& what) {
  display.error = what + ": " + SDL_GetError();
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

// The window's name in the window system's own properties and its icon at every size cost
// a millisecond or more of the window's opening (the icon's pixels handed to the X server),
// and the window's first frame needs neither: SDL has named it as it made it, and the icon
// comes a frame later.
void NameWindow(Display& display) {
  if (!display.unnamed || !display.window) return;
  display.unnamed = false;
  SetIcon(display.window);
  sdl::IdentifyWindow(display.window, sdl::AppTitle());
  sdl::TellStep("window named");
}

// On the monitor that held the last display: fullscreen fills that monitor.
SDL_Window* MakeWindow(const Display& display, int width, int height, bool fullscreen) {
  Uint32 flags = SDL_WINDOW_SHOWN;
  // Where SDL scales a window by itself (a Wayland output of scale 2), its pixels are the
  // screen's; a page's canvas keeps its own size.
  if (!sdl::CanvasInPage()) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  // In a web page the page makes the frame fullscreen and the browser scales it: the canvas
  // is drawn the same way in the window and in fullscreen.
  if (fullscreen && !sdl::CanvasInPage()) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (sdl::KeepsOneWindow()) flags |= SDL_WINDOW_OPENGL;
  // A window of the frame's size in the desktop's own units.
  if (!fullscreen) {
    flags |= sdl::NewWindowFlags();
    width = sdl::InDevicePixels(width);
    height = sdl::InDevicePixels(height);
  }
  const SDL_Rect monitor = display.MonitorInUse(nullptr);
  if (monitor.w <= 0 || monitor.h <= 0) {
    return SDL_CreateWindow(sdl::AppTitle().c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                            width, height, flags);
  }
  // Fullscreen is made at the monitor's size from the start: a window made at the frame's
  // size would be resized to the monitor's as the window manager takes it, and each size
  // gives the window new pixels, fresh to the game and to the window system. A window is
  // made centred on the monitor.
  if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    width = monitor.w;
    height = monitor.h;
  }
  return SDL_CreateWindow(sdl::AppTitle().c_str(), monitor.x + (monitor.w - width) / 2,
                          monitor.y + (monitor.h - height) / 2, width, height, flags);
}

// Out of a maximised state first, which would otherwise come back with the window.
SDL_Window* TakeUpKeptWindow(Display& display, int width, int height, bool fullscreen) {
  SDL_Window* window = display.keptWindow;
  display.keptWindow = nullptr;
  SDL_RestoreWindow(window);
  if (SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    SDL_DestroyWindow(window);
    return nullptr;
  }
  if (!fullscreen) SDL_SetWindowSize(window, width, height);
  return window;
}

void CentrePointer(const Display& display) {
  int width = 0, height = 0;
  SDL_GetWindowSize(display.window, &width, &height);
  SDL_WarpMouseInWindow(display.window, width / 2, height / 2);
}

// Every picture of the game is drawn at twice its size: its pixels are blocks of 2 x 2 frame
// pixels, shown crisp as a whole number of screen pixels each where the screen allows
// (sdl::PlaceFrame); smoothed pictures fill the screen.
constexpr int picturePixel = 2;

sdl::Placement PlacementIn(const Display& display, const sdl::FrameBuffer& buffer) {
  return sdl::PlaceFrame(display.frameWidth, display.frameHeight, buffer.width, buffer.height,
                         display.frames.ShownSmoothed() ? 0 : picturePixel);
}

// The frame is drawn before any wait, so that at the deadline only its hand-over is left.
PixelBox DrawFrame(Display& display) {
  const sdl::FrameBuffer buffer = display.handOver->Buffer();
  return display.frames.Draw(buffer, PlacementIn(display, buffer));
}

// Every frame is presented at its time, and the window system is handed only the pixels
// the frame drew: none for a frame like the last, no 33 MB of a 4K screen for every frame.
// Pixels it refused are handed again with the whole of the next frame.
void Present(Display& display, const PixelBox& drawn) {
  if (drawn.right > drawn.left && drawn.bottom > drawn.top && !display.handOver->Hand(drawn)) {
    display.frames.ForgetDrawn();
  }
  if (display.presentObserver) display.presentObserver();
}

void PresentScheduled(Display& display) {
  const PixelBox drawn = DrawFrame(display);
  if (display.firstFrame) {
    display.firstFrame = false;
    Present(display, drawn);
    display.schedule.Restart(sdl::NowMs());
    return;
  }
  const int64_t deadline = display.schedule.NextDeadline(sdl::NowMs());
  if (display.paced) sdl::SleepUntilMs(deadline);
  Present(display, drawn);
}

// Sizing the window gives it new pixels, which hold no frame. Watched from the display's
// opening to its closing, the display given to SDL with the watch.
int WatchWindow(void* watched, SDL_Event* event) {
  Display& display = *static_cast<Display*>(watched);
  if (event->type == SDL_WINDOWEVENT && display.Shows(event->window.windowID)) {
    switch (event->window.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESIZED: display.frames.ForgetDrawn(); break;
      // Shown afresh: all of it is handed over again, unless it shows only black that the
      // window system paints by itself.
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED: display.frames.WindowUncovered(); break;
      default: break;
    }
  }
  return 1;
}

// Whether the audio device and the controllers come up behind the first frame, or before the
// window where they would hold the title still (target.h).
bool DevicesBehindFirstFrame() { return sdl::TheTarget().devicesBehindFirstFrame; }

}  // namespace

// SDL's video comes up, and the window opens, while the music is still decoding. Without
// video the game has loaded all the same, and this says why.
bool OpenDisplay(int width, int height, int depth, int refreshRate, int) {
  sdl::Backend& backend = sdl::TheBackend();
  Display& display = backend.display;
  sdl::TellStep("display asked for");
  const bool video = sdl::StartVideo();
  if (!video) display.error = SDL_GetError();
  // Without a display the game goes no further, and has nothing to say about its sound. The
  // device opens once the first frame is on the screen (PresentFrame): what plays before
  // then waits in the mixer.
  if (video) DevicesBehindFirstFrame() ? sdl::TheBackend().audio->Await() : sdl::TheBackend().audio->Open();
  CloseDisplay();
  if (!video) return false;
  if (!DevicesBehindFirstFrame()) sdl::TheBackend().controllers.Start();
  const bool fullscreen = depth != 0;
  // Only a window is sized and placed in the desktop's units: going fullscreen asks nothing.
  if (!fullscreen) display.scale = sdl::WindowScaleOnMonitor(width, height);
  sdl::TellStep("window's scale chosen");
  SDL_Window* window = display.keptWindow ? TakeUpKeptWindow(display, width, height, fullscreen)
                                          : MakeWindow(display, width, height, fullscreen);
  if (!window) return NoDisplay(display, fullscreen ? "cannot open fullscreen" : "cannot open a window");
  sdl::TellStep("window made");
  sdl::PrepareFramebuffer();
  if (!fullscreen) sdl::StyleNewWindow(window);
  // Named and given its icon once its first frame is on the screen (PresentFrame).
  display.unnamed = true;

  SDL_AddEventWatch(WatchWindow, &display);
  backend.input.heldKeys.Watch();
  backend.input.desktopFullscreen.Follow(display);
  display.window = window;
  display.handOver = sdl::MakeHandOver(window, display.show);
  display.frames = sdl::FrameList{};
  // The frame keeps its size and aspect whatever the window's: scaled up as far as it
  // fits and centred on black.
  display.frameWidth = width;
  display.frameHeight = height;
  display.windowId = SDL_GetWindowID(window);
  display.fullscreen = fullscreen;
  display.style = 0;
  display.maximiseAsked = false;
  ++display.generation;
  display.error.clear();

  backend.drawing = sdl::DrawingState{};
  ResetMaskColour();
  backend.input.messages.keys.Flush();
  backend.input.ForgetPointerPosition();
  backend.input.ForgetFullscreenKeys();
  backend.input.ApplyPointerSetting();
  if (fullscreen) CentrePointer(display);

  display.schedule = FrameSchedule(refreshRate > 0 ? refreshRate : 60);
  // A new display is cleared and presented twice. Where the window system paints the new
  // window black itself, neither present hands it a pixel (a 4K window's are 33 MB, read by
  // the X server for the first time), the first leaves the window's fresh pixels untouched
  // and the second clears them; the first frame after them hands over only what it drew.
  const bool ownBlack = sdl::PaintsItsOwnBlack(window);
  for (int i = 0; i < 2; ++i) {
    ClearScreen();
    if (ownBlack) {
      display.frames.ClearUnhanded(i == 1, i == 1 ? display.handOver->Buffer() : sdl::FrameBuffer{});
      Present(display, PixelBox{});
    } else {
      Present(display, DrawFrame(display));
    }
  }
  // Where the window has no pixels to give, the game cannot be shown in it.
  if (!display.handOver->Buffer().pixels) {
    NoDisplay(display, "cannot draw in the window");
    CloseDisplay();
    return false;
  }
  sdl::TellStep("window cleared");
  display.schedule.Restart(sdl::NowMs());
  display.firstFrame = true;
  backend.input.LookAgain();
  sdl::TellDisplayOpened(fullscreen);
  return true;
}

namespace sdl {

// The monitor that holds the middle of the last window or fullscreen as it closed, or the
// nearest to it where that monitor has gone or shrunk: the first until a display has closed.
SDL_Rect Display::MonitorInUse(SDL_Window* shown) const {
  const std::vector<SDL_Rect> monitors = MonitorsNow(shown);
  SDL_Rect monitor{};
  if (!closedOnce) return monitors.empty() ? monitor : monitors.front();
  MonitorHolding(monitors, closedAt, monitor);
  return monitor;
}

}  // namespace sdl

void CloseDisplay() {
  sdl::Backend& backend = sdl::TheBackend();
  Display& display = backend.display;
  if (!display.window) return;
  // Read from the window system as the display closes, so that a window the player dragged
  // or the window manager moved or maximised counts where it is now.
  if (SDL_Rect place{}; sdl::WindowPlaceNow(display.window, place)) {
    display.closedOnce = true;
    display.closedAt = SDL_Point{place.x + place.w / 2, place.y + place.h / 2};
  }
  SDL_DelEventWatch(WatchWindow, &display);
  display.frames = sdl::FrameList{};
  display.handOver.reset();
  if (sdl::KeepsOneWindow()) {
    display.keptWindow = display.window;
  } else {
    SDL_DestroyWindow(display.window);
  }
  display.window = nullptr;
  display.windowId = 0;
  display.fullscreen = false;
  display.maximiseAsked = false;
  ++display.generation;
  backend.input.messages.keys.Flush();
  backend.input.LookAgain();
}

std::string DisplayError() { return sdl::TheBackend().display.error; }

void sdl::PaceFrames(bool on) { TheBackend().display.paced = on; }

void sdl::ObservePresents(PresentObserver observer) { TheBackend().display.presentObserver = observer; }

namespace {
// A probe's hook, not the run's state: the start-up probe sets it before StartPlatform
// makes the run's backend, to time that start too, and it is told on the thread that
// brings video up early: it cannot live in the backend.
std::atomic<sdl::StepObserver> stepObserver{nullptr};
}  // namespace

void sdl::ObserveSteps(StepObserver observer) { stepObserver = observer; }

void sdl::TellStep(const char* step) {
  if (StepObserver observer = stepObserver.load(std::memory_order_relaxed)) observer(step);
}

namespace sdl {

Placement Display::FramePlacement() const {
  return PlacementIn(*this, handOver ? handOver->Buffer() : FrameBuffer{});
}

}  // namespace sdl

void PresentFrame(int) {
  sdl::Backend& backend = sdl::TheBackend();
  Display& display = backend.display;
  backend.input.LookAgain();
  backend.audio->Tend();
  if (!display.window) return;
  PresentScheduled(display);
  // What the first frame does not need starts once it is on the screen: the window's name
  // and icon, the music's decoders, held back while the window opened, then the audio
  // device, which plays what the game started meanwhile, and the controllers.
  NameWindow(display);
  if (!display.decodersLetGo) {
    display.decodersLetGo = true;
    LetDecodersGo();
  }
  sdl::TheBackend().audio->Open();
  sdl::TheBackend().controllers.Start();
  sdl::TheBackend().controllers.Tend();
  sdl::ApplyWindowStyle();
  backend.input.ApplyPendingPointer();
}
