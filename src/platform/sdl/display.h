// The open display: its window, its frame list and hand-over, and its pace. Opened and
// closed by OpenDisplay and CloseDisplay (display.cpp), presented by PresentFrame.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "frame_list.h"
#include "frame_schedule.h"
#include "hand_over.h"

namespace sdl {

// A function told right after each present has been handed over (ObservePresents).
using PresentObserver = void (*)();

// The run's display (backend_state.h), on the program's thread only: opened, closed and
// presented by display.cpp, its frame list filled by the draws (drawing.cpp), its window's
// buttons and maximise box set by the window's calls (window.cpp and its Windows and page
// files) and by the fullscreen keys and the desktop's own fullscreen as their events come in.
// Made anew only while closed (SDL's watch of its window holds its address while it is open).
struct Display {
  // `show` is where its hand-overs give the rectangles of the window's surface to be shown:
  // SDL's own for the game, a sink of a test's own that looks at them on their way.
  explicit Display(ShowRects show = SDL_UpdateWindowSurfaceRects) : show(std::move(show)) {}

  // The monitor a display opens on, its rectangle on the desktop as the window system has
  // it now (empty where it tells of no monitor): asked by OpenDisplay, with no window, and
  // by the window's placement (DesktopRect), with the game's.
  SDL_Rect MonitorInUse(SDL_Window* window) const;
  // Where the frame lies on the open display's output now: asked by DrawImage for each
  // picture's scale on the output, and by the present.
  Placement FramePlacement() const;

  SDL_Window* window = nullptr;  // null while no display is open
  Uint32 windowId = 0;
  // Whether the window SDL names by this id (an event's, or the game's handle) is the open
  // display's.
  bool Shows(std::uintptr_t id) const { return window && id == windowId; }
  bool fullscreen = false;
  int32_t style = 0;  // the window's buttons, as the game last set them
  // A fullscreen key was pressed in the window: to the game, its maximise box was.
  bool maximiseAsked = false;
  // The middle of the last window or fullscreen as it closed, as the window system had it
  // then: the next display opens on the monitor that holds that point when it opens, and
  // the game places its window within that monitor. Unset until a display has closed.
  bool closedOnce = false;
  SDL_Point closedAt{};
  // The frame's size in frame pixels, as the game opened the display (640 x 480).
  int frameWidth = 0, frameHeight = 0;
  // Device pixels a unit of the desktop's own, as the open window was made: the window is
  // the frame's size in those units, and the game places it in them (DesktopRect, MoveWindow).
  double scale = 1.0;
  FrameSchedule schedule;
  // The first frame after the display opened is presented as soon as it is drawn, and the
  // schedule starts from there: start-up has had its time already.
  bool firstFrame = false;
  // This display's draws, from the game's draw calls to the present.
  FrameList frames;
  // How its frame buffer reaches the screen, chosen as it opened.
  std::unique_ptr<HandOver> handOver;
  // Counts every open and close; a picture frame whose copy was made for another value
  // gets a new one when it is next drawn.
  unsigned generation = 0;
  // Where the window system wants it (KeepsOneWindow), the run keeps its one window, which
  // a close leaves standing here and the next open takes up again, switching it between
  // fullscreen and a window in place. SDL destroys it as it quits.
  SDL_Window* keptWindow = nullptr;
  // Why the last display could not open (DisplayError); empty once one has.
  std::string error;
  // Whether a windowed present waits for the frame schedule (PaceFrames), and who is told
  // after each present (ObservePresents).
  bool paced = true;
  PresentObserver presentObserver = nullptr;
  // The music's decoders, held back while the first window opened, have been let go.
  bool decodersLetGo = false;
  // The window has yet to be given its name in the window system's own terms and its icon,
  // which its first frame does not need (PresentFrame gives them).
  bool unnamed = false;
  ShowRects show;
};

// The game's drawing state on the open display (drawing.cpp), put back as a display opens:
// the origin, scale and rotation that the game's draws are placed by.
struct DrawingState {
  float originX = 0.0f, originY = 0.0f;
  float scaleX = 1.0f, scaleY = 1.0f;
  float rotation = 0.0f;
};

// For the benches and tests, never the game; each is read at every present, and set
// before the display it is for opens (or between frames), PaceFrames and ObservePresents
// after StartPlatform (they set the run's display), ObserveSteps at any time (before it too):
// whether a windowed present waits for the frame schedule (a benchmark of a frame's own
// work turns the wait off; a web page's refreshes pace it instead, RunFramesInPage);
void PaceFrames(bool paced);
// a function told right after each present has been handed over (the display-switch
// probe times the gaps between them); null tells no one.
void ObservePresents(PresentObserver observer);
// a function told as each step of the start-up ends, with the step's name, on whichever
// thread ended it (the start-up probe times them); and the backend's call that tells it.
using StepObserver = void (*)(const char* step);
void ObserveSteps(StepObserver observer);
void TellStep(const char* step);

}  // namespace sdl
