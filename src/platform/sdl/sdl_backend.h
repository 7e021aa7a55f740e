// What the files of the SDL backend share: the open display, the window messages, the
// mixer and the clock.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "display_loss.h"
#include "frame_list.h"
#include "frame_schedule.h"
#include "hand_over.h"
#include "messages.h"
#include "mixer.h"

namespace sdl {

struct Display {
  SDL_Window* window = nullptr;  // null while no display is open
  Uint32 windowId = 0;
  bool fullscreen = false;
  int32_t style = 0;  // the window's buttons, as the game last set them
  // The monitor that held the last window or fullscreen as it closed: the next display
  // opens on it, and the game places its window within it.
  int monitor = 0;
  // The frame's size in frame pixels, as the game opened the display (640 x 480).
  int frameWidth = 0, frameHeight = 0;
  FrameSchedule schedule;
  // The first frame after the display opened is presented as soon as it is drawn, and the
  // schedule starts from there: start-up has had its time already.
  bool firstFrame = false;
  // This display's draws, from the game's draw calls to the present.
  FrameList frames;
  // How its frame buffer reaches the screen, chosen as it opened; and where that buffer
  // keeps each colour byte, which the pictures are made ready for.
  std::unique_ptr<HandOver> handOver;
  PixelLayout layout;
  // Counts every open and close; a picture frame whose copy was made for another value
  // gets a new one when it is next drawn.
  unsigned generation = 0;
};

extern Display display;
extern MessageState messages;
extern Mixer mixer;

// input.cpp: takes in all the window system has waiting, turning each SDL event into a
// window message: a full look at the first call after LookAgain (at a present, at the end
// of a delay, as a display opens or closes), later ones only where the window system has
// sent something since (WindowSystemHasNews).
void TakeInMessages();
// SDL takes in what the window system has sent, into its queue; a lost Wayland connection,
// found before or after, ends the game (LoseDisplay).
void PumpWindowSystem();
void LookAgain();
void ApplyPointerSetting();
void ApplyPendingPointer();  // after a present: what ShowPointer or HidePointer asked
void ForgetPointerPosition();
// audio.cpp
void OpenAudio();
// False when the device was left closing on a thread of its own: SDL must not close it again.
bool CloseAudio();
void AudioDeviceRemoved(Uint32 device);
void TendAudio();
// Told of every buffer the mixer has filled for the device, on the device's thread: the
// audio probe counts them. None in the game.
using BufferObserver = void (*)(const int16_t* samples, int frames);
void ObserveBuffers(BufferObserver observer);
// display.cpp: the monitor the game's displays open on, as SDL counts them.
int MonitorInUse();
// drawing.cpp: the origin, scale and rotation of a display just opened.
void ResetDrawingState();
// display.cpp: where the frame lies on the open display's output now.
Placement FramePlacement();
// For tests: the last frame drawn again, whole, into the frame buffer.
void DrawShownWhole();
// display.cpp: whether a windowed present waits for the frame schedule. Always in the
// game; a benchmark of a frame's own work turns the wait off.
void PaceFrames(bool paced);
// Told right after each present has been handed to the window system: the display-switch
// probe times the gaps between them. None in the game.
using PresentObserver = void (*)();
void ObservePresents(PresentObserver observer);
// window_system.cpp, asking the window system's folder (window_system.h): true where the
// window system now paints the window black itself (its background), at once and whenever
// it is uncovered.
bool PaintsItsOwnBlack(SDL_Window* window);
// Whether the window system has closed its end of the game's connection, and why.
bool WindowSystemConnectionLost(SDL_Window* window, std::string& why);
// Before a display's window surface is first asked for: where SDL gives the window pixels
// only through a renderer of its own (Wayland), it is let make one; anywhere else the
// window's own pixels are drawn in, never through a graphics driver's renderer.
void PrepareFramebuffer();
// Whether the run keeps one window for all its displays (window_system.h).
bool KeepsOneWindow();
// Whether the window is a canvas in a web page, which the page places, makes fullscreen
// and scales, and whose frames the page's refreshes pace.
bool CanvasInPage();
// Tells the window system that a display has opened, in a window or fullscreen.
void TellDisplayOpened(bool fullscreen);
// window.cpp (windows/window.cpp on Windows, web/window.cpp in a page): what the window system wants before SDL's
// video starts, and of every window the display opens.
void PrepareWindowSystem();
void StyleNewWindow(SDL_Window* window);
// Once a frame is on the screen: puts on the window the buttons the game gave it since the
// last one, where they are not put on at once.
void ApplyWindowStyle();
// program.cpp
const std::string& AppTitle();
// Brings SDL's video up on a display someone can see; false (SDL's error says why) when
// there is none.
bool StartVideo();
// Whether SDL's video is up on a display someone can see (not SDL's dummy or offscreen
// driver), brought up now where it was not.
bool VideoSeen();
// program_end.cpp (web/program_end.cpp in a page): whether an error is shown in a message
// box too, beside its line on standard error; and the program's end, with its exit status.
bool ErrorBoxesShow();
[[noreturn]] void LeaveProgram(int status);
// error_box.cpp: the error message box, until the player closes it or the game is asked
// to end.
void ShowErrorBox(const std::string& what, SDL_Window* parent);

// clock.cpp: monotonic milliseconds, and sleeping until such a time.
int64_t NowMs();
void SleepUntilMs(int64_t deadline);

}  // namespace sdl
