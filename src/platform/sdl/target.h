// What the system the game runs on gives beside its window systems: the Linux desktop, the
// Windows desktop or a web page. Each has a folder of the SDL backend (linux/, windows/,
// web/) that gives one of these tables, and the build takes exactly one of the folders
// (cmake/window-systems.cmake writes TheTarget for it). The shared files ask the table;
// they never ask which system they were built for.
//
// A capability is a plain fact of the system. A hook may be null where the system has
// nothing of its own there: the shared code then does what SDL does alike everywhere.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform.h"

namespace sdl {

// The game's window as the system has it: how platform.h's window calls (FindGameWindow,
// MoveWindow, the window's buttons, ...) are done there, window.cpp taking each to the hook.
// A null hook is what SDL's own window does: nothing, or for `find`, `style` and `setStyle`
// the window of the open display found by its caption and the buttons the game gave it;
// every target gives `desktopRect` and `maximised`.
struct TargetWindow {
  // Asked by OpenDisplay as it makes each new window (not fullscreen): what SDL is asked for
  // beside the flags every window has.
  Uint32 newWindowFlags = 0;
  // Called by OpenDisplay for each new window (not fullscreen): its class, style or icon.
  void (*styleNew)(SDL_Window* window) = nullptr;
  // Called after each present: puts on the window the buttons the game gave it since the
  // last one, where they are not put on at once.
  void (*applyStyle)() = nullptr;
  // Called for a fullscreen key pressed in the window: what a press of the window's
  // maximise box does, where the window has one.
  void (*askMaximise)() = nullptr;
  // The scale the desktop asks windows to be drawn at and the frame round a new window
  // (window.h's DesktopScale and NewWindowFrame), where the system tells them itself; null:
  // the window system's word.
  double (*desktopScale)() = nullptr;
  void (*newWindowFrame)(int& width, int& height) = nullptr;
  // platform.h's calls of the same names.
  WindowHandle (*find)(const std::string& caption) = nullptr;
  TRect (*desktopRect)() = nullptr;
  void (*move)(WindowHandle window, int x, int y) = nullptr;
  int32_t (*style)(WindowHandle window) = nullptr;
  void (*setStyle)(WindowHandle window, int32_t style) = nullptr;
  void (*redrawFrame)(WindowHandle window) = nullptr;
  bool (*maximised)(WindowHandle window) = nullptr;
};

struct Target {
  // Capabilities.
  // The program may start threads of its own: a page has none to spare, and no sound server
  // there holds the audio device's close, nor any decoder's start the window's opening.
  bool threads = true;
  // A player can put files beside the program (a controllers' mappings file): a page has no
  // folder beside it.
  bool filesBesideProgram = true;
  // The audio device and the controllers come up behind the first frame. Where they may take
  // long to come up (Windows, and seconds under a fresh Wine prefix) they would hold the
  // title still, so there they come up before the window.
  bool devicesBehindFirstFrame = true;
  // An error that stops the game may be shown in a message box beside its line on standard
  // error; a page shows the line itself.
  bool errorBoxes = true;

  // Hooks of the program's start (program.cpp).
  // Called by StartPlatform before anything else of the system is asked: the process made
  // fit to run (standard streams that whoever started the game left closed, a broken pipe).
  void (*processStart)() = nullptr;
  // Where SDL cannot tell the program's folder and does not say why: why the system cannot.
  std::string (*whyNoProgramFolder)() = nullptr;
  // Called by StartPlatform before SDL starts: the hints and names the system's windows take
  // from the start.
  void (*beforeSdl)() = nullptr;
  // Starts SDL's events, where the system needs more than SDL_Init; true where it started.
  bool (*startSdl)() = nullptr;
  // Whether the game runs under a cap on its address space (ulimit -v); null: it cannot.
  bool (*addressSpaceCapped)() = nullptr;
  // Called on the game's thread before SDL's video starts, and once it is up (or could not
  // come up) and the thread that brought it up has ended: what the environment says to SDL's
  // video only while it starts.
  void (*videoStarting)() = nullptr;
  void (*videoStarted)() = nullptr;

  // Hooks of the devices and files (audio.cpp, controllers.cpp, hand_over.cpp).
  // The audio drivers SDL is to try, in order, where the player named none (SDL_AUDIODRIVER);
  // null: SDL's own order is the system's way to its sound.
  std::string (*audioDrivers)() = nullptr;
  // Opens a file for reading by its path, which may hold any character; null: fopen of the
  // path's narrow name.
  std::FILE* (*openForReading)(const std::filesystem::path& path) = nullptr;
  // Called as a window's pixels are first handed out: takes them into the game's memory in
  // one go rather than page by page as the frame first writes them.
  void (*takeInPixels)(SDL_Surface* surface) = nullptr;

  // Hooks of the program's end (program_end.cpp).
  // Shows the error message box until the player closes it or the game is asked to end;
  // null: SDL's box.
  void (*showErrorBox)(const std::string& what, SDL_Window* parent) = nullptr;
  // Called by StartPlatform first: where this run was started by another to show that one's
  // error box, shows it and ends the run; otherwise returns.
  void (*showAskedErrorBox)() = nullptr;
  // The process's end with its exit status; does not return. Null: std::exit.
  void (*leave)(int status) = nullptr;

  // The clock (clock.cpp): nanoseconds on the monotonic clock and the sleep to a deadline on
  // it; null: the POSIX monotonic clock.
  int64_t (*now)() = nullptr;
  void (*sleepUntil)(int64_t deadline) = nullptr;

  // The game's window (window.cpp).
  const TargetWindow* window = nullptr;
};

// The target of this build (written by the build beside its list of window systems): asked
// by the shared files wherever the system matters, at any time, the backend up or not.
const Target& TheTarget();

}  // namespace sdl
