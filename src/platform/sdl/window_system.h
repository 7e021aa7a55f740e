// What one window system does beside what SDL does alike on all of them. Each system's
// folder (x11/, wayland/, windows/, web/) gives one of these, and the build lists the folders
// it takes in `windowSystems` (window_systems.cpp, which CMake writes): a folder left out of
// the build leaves the rest building. Any hook may be null: the system has nothing of its
// own there, and the backend does what it does on a system it has no folder for (SDL's
// offscreen driver). What the operating system gives beside its window systems is the
// build's Target (target.h).
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

namespace sdl {

struct WindowSystem {
  // SDL's name for its video driver, as SDL_GetCurrentVideoDriver gives it.
  const char* driver = nullptr;
  // Before SDL's video starts, with the drivers the player asked SDL for (SDL_VIDEODRIVER,
  // or nothing): may keep SDL from looking for this system where it cannot be found.
  void (*beforeVideo)(const std::string& asked) = nullptr;
  // SDL's video may start for this system on a thread other than the program's first.
  bool startsOffMainThread = false;
  // Once SDL's video is up: a connection that breaks from then on ends the game by
  // LoseDisplay, with a line of the game's own.
  void (*watchConnection)() = nullptr;
  // Whether the system may have sent something since SDL last took its events in, asked
  // without a round trip; null: it always may.
  bool (*hasNews)(SDL_Window* window) = nullptr;
  // Waits until the system sends something or `waitMs` have passed; null: the whole wait.
  void (*awaitNews)(SDL_Window* window, int waitMs) = nullptr;
  // Whether the system has closed its end of the game's connection, and why, where that
  // reaches SDL as nothing or as a plain quit.
  bool (*connectionLost)(SDL_Window* window, std::string& why) = nullptr;
  // Has the system paint the window black itself, at once and whenever it is uncovered;
  // false where it cannot.
  bool (*paintsItsOwnBlack)(SDL_Window* window) = nullptr;
  // SDL gives the window pixels to draw in only through a renderer of its own (a texture
  // it shows): it is let make one for the window surface.
  bool pixelsThroughRenderer = false;
  // The run keeps one window, made for OpenGL (SDL's renderer for its pixels would remake
  // it otherwise), left standing as a display closes and taken up by the next.
  bool keepsOneWindow = false;
  // The window is a canvas in a web page: the page places it, makes it fullscreen and scales
  // it, and the page's refreshes pace its frames.
  bool canvasInPage = false;
  // Told as each display opens, in a window (false) or fullscreen (true).
  void (*displayOpened)(bool fullscreen) = nullptr;
  // The scale the desktop asks windows to be drawn at, where SDL leaves it to the program;
  // null: 1.
  double (*desktopScale)() = nullptr;
  // The decoration its window manager puts round a new window (window.h's NewWindowFrame);
  // false where it cannot tell.
  bool (*newWindowFrame)(int& width, int& height) = nullptr;
  // The monitors as the system has them at this moment, the primary first (monitors.h),
  // asked with the game's window or, between displays, with none; false where it cannot
  // tell, and SDL's list is taken.
  bool (*monitors)(SDL_Window* window, std::vector<SDL_Rect>& monitors) = nullptr;
  // The window's rectangle on the desktop as the system has it at this moment; false where
  // it cannot tell, and SDL's last word is taken.
  bool (*windowPlace)(SDL_Window* window, SDL_Rect& place) = nullptr;
  // The keys down at this moment, as the system has them (held_keys.h); false where it
  // cannot tell, and SDL's own state is taken.
  bool (*keysDown)(SDL_Window* window, std::vector<SDL_Scancode>& keys) = nullptr;
  // Puts the window's name (the caption) and its icon on it in the system's own terms, where
  // SDL's may fail or give less: on an X server the name as UTF-8 whatever the locale, the
  // icon at every size it is drawn at.
  void (*identify)(SDL_Window* window, const std::string& title) = nullptr;
  // Whether the window is fullscreen at this moment as the system has it, whoever made it
  // so (desktop_fullscreen.h); false where it cannot tell, and SDL's own flags are taken.
  bool (*shownFullscreen)(SDL_Window* window, bool& fullscreen) = nullptr;
  // Where SDL's video did not come up: why this system could not be reached (no free file
  // descriptor, a refused connection, no such display); false where it cannot say.
  bool (*whyUnreachable)(std::string& why) = nullptr;
};

// The window systems the build has folders for, ending in null: written by the build,
// read by the calls below.
extern const WindowSystem* const windowSystems[];

// Asked by each of the calls below, and by the shared files' own questions of the system
// (window.cpp, monitors.cpp): the window system of SDL's video driver now, null where the
// build has no folder for it or SDL's video is not up.
const WindowSystem* CurrentWindowSystem();

// What the rest of the backend asks of the window system of SDL's video driver now: its
// folder's hook where it has one, what any window does where it has not.
// Called once SDL's video is up: where the system watches its connection (an X server),
// one that breaks ends the game by LoseDisplay.
void WatchDisplayConnection();
// Called by the queries: whether the window system may have sent something since SDL last
// took its events in (on an X server, whether its connection has anything to read).
bool WindowSystemHasNews(SDL_Window* window);
// Called while the window manager is awaited: until the window system sends something or
// `waitMs` have passed (the whole wait anywhere but on an X server).
void AwaitWindowSystem(SDL_Window* window, int waitMs);
// Called as SDL takes in events: whether the window system has closed its end of the
// game's connection, and why.
bool WindowSystemConnectionLost(SDL_Window* window, std::string& why);
// Called by OpenDisplay: true where the window system now paints the window black itself
// (its background), at once and whenever it is uncovered.
bool PaintsItsOwnBlack(SDL_Window* window);
// Called by OpenDisplay before the window's pixels are first asked for: where SDL gives
// them only through a renderer of its own (Wayland), it is let make one; anywhere else the
// window's own pixels are drawn in.
void PrepareFramebuffer();
// Asked by OpenDisplay as it makes a window and by CloseDisplay: whether the run keeps one
// window for all its displays.
bool KeepsOneWindow();
// Asked by OpenDisplay for the window's flags, by the queries before they take a desktop's
// fullscreen in, and as a fullscreen key comes in: whether the window is a canvas in a web
// page, which the page places, makes fullscreen and scales, and whose frames the page's
// refreshes pace.
bool CanvasInPage();
// Called as each display opens, in a window or fullscreen.
void TellDisplayOpened(bool fullscreen);
// Called as each window is made and as the game names itself: the window's name and icon
// put on it where the window system has its own way (WindowSystem::identify).
void IdentifyWindow(SDL_Window* window, const std::string& title);
// Asked by TakeInDesktopFullscreen where the window's size or state may have changed:
// whether the window is fullscreen now, as the window system has it where it can tell, else
// as SDL has it: the game's own fullscreen or one the desktop gave it.
bool ShownFullscreen(SDL_Window* window);

// Called by StartPlatform before SDL's video starts: what each of the build's window
// systems does then.
void PrepareVideo(const std::string& asked);
// Called where SDL's video did not come up: why the first of the build's window systems that
// can say could not be reached; false where none can.
bool WhyNoWindowSystem(std::string& why);
// Asked by StartPlatform as it starts SDL's video early, while the game loads: whether the
// build has window systems, and SDL's video may start for each of them off the program's
// first thread.
bool VideoMayStartOffMainThread();

}  // namespace sdl
