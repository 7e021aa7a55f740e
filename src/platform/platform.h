// The platform the game talks to: drawing, sound, input, the window and the clock.
// Everything here is named for what the game asks of it. Two backends implement it
// (sdl/ for the game, headless/ for the runner and the game tests), chosen at link time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Pictures, sounds and channels are shared references: a handle holds one, storing a
// new object releases the old one, and an empty handle refers to nothing.
struct Picture;
struct Sound;
struct Channel;
using ImageHandle = std::shared_ptr<Picture>;
using SoundHandle = std::shared_ptr<Sound>;
using ChannelHandle = std::shared_ptr<Channel>;

// ---- the program -------------------------------------------------------------------

// Brings the platform up: the folder of the executable becomes the working directory,
// the millisecond timer is readied. Called once, before anything else.
void StartPlatform(int argc, char** argv);
void SetAppTitle(const std::string& title);
// Selects the 2D drawing driver; its default display flags are ORed into every open.
void SelectDrawingDriver(int defaultFlags);
// Shuts everything down (the display closes, sound stops) and ends the process.
[[noreturn]] void EndProgram(int status);
// Start-up cannot go on: one line "quendrel: WHAT" on standard error, a message box
// where a display can be had, exit status 1.
[[noreturn]] void StopWithError(const std::string& what);
// Memory ran out: StopWithError with "out of memory while DOING SUBJECT" ("while loading
// gfx/title.png"). Called where std::bad_alloc is caught on the main thread, before
// anything else is asked of the memory.
[[noreturn]] void StopOutOfMemory(std::string_view doing, std::string_view subject = {});
// Something went wrong that the game plays on through: one line "quendrel: WHAT" on
// standard error.
void ReportProblem(const std::string& what);

// ---- time and chance ----------------------------------------------------------------

// Milliseconds since the system started, as a signed 32-bit value that wraps.
int32_t MillisecondCounter();
void Delay(int milliseconds);
// MT19937 with its standard 32-bit initialisation.
void SeedRandom(uint32_t seed);
// lowest + (next output mod (highest - lowest + 1)), computed unsigned.
int32_t RandomInt(int32_t lowest, int32_t highest);

// ---- the display --------------------------------------------------------------------

// Closes any open display, then opens a 640 x 480 window (depth 0) or fullscreen
// (depth 32). The new display has a fresh drawing state, the mask colour goes back to
// black, the keys are flushed, and the cleared back buffer is presented twice.
// Gives false when no display could be had; DisplayError() then says why.
bool OpenDisplay(int width, int height, int depth, int refreshRate, int flags);
void CloseDisplay();
std::string DisplayError();

void SetOrigin(float x, float y);
void SetScale(float x, float y);
// Degrees; positive turns pictures clockwise on screen, about their handle point.
void SetRotation(float degrees);
// Shows the back buffer, paced to 60 frames a second.
void PresentFrame(int sync);
void ClearScreen();

// ---- pictures -----------------------------------------------------------------------

enum ImageFlags : int {
  imageMasked = 1,     // pixels of exactly the mask colour become transparent
  imageFiltered = 2,   // sampled bilinearly when drawn, else nearest
  imageMipmapped = 4,  // reduced copies for filtered drawing below full size
};

void SetMaskColour(int red, int green, int blue);
// One frame, handle point at the top-left corner; an empty handle when the file is
// missing, unreadable or not an accepted PNG. LoadError() then says why.
ImageHandle LoadPicture(const std::string& path, int flags);
// Frames 0 .. cells-1 are the cells firstCell .. firstCell+cells-1 of the picture, cut
// by whole cells, left to right then downward, each masked on its own.
ImageHandle LoadStrip(const std::string& path, int cellWidth, int cellHeight,
                      int firstCell, int cells, int flags);
// Moves the handle point to the centre of a frame.
void CentreHandle(const ImageHandle& image);
// Draws a frame with its handle point at (x, y) plus the origin, scaled and rotated
// about that point; transparent pixels are not drawn.
void DrawImage(const ImageHandle& image, float x, float y, int frame);
// Why the most recent picture or sound load gave an empty handle.
std::string LoadError();

// ---- sounds -------------------------------------------------------------------------

enum SoundFlags : int { soundOnce = 0, soundLoops = 1 };

// The whole sound decoded into memory (WAV or Ogg Vorbis, told by content).
SoundHandle LoadSound(const std::string& path, int flags);
// A channel on which nothing plays.
ChannelHandle AllocateChannel();
// Starts the sound at once on a new channel of its own and returns that channel.
ChannelHandle PlaySound(const SoundHandle& sound);
bool ChannelPlaying(const ChannelHandle& channel);
void StopChannel(const ChannelHandle& channel);

// ---- input and the application -------------------------------------------------------
// Window messages are taken in only inside AppSuspended, CloseRequested, KeyHits,
// FlushKeys, and TakeEvent when no event is waiting.

enum KeyCode : int {
  keyEnter = 13, keyEsc = 27, keySpace = 32, keyLeft = 37, keyRight = 39, keyF1 = 112,
};

enum EventId : int {
  eventNone = 0,
  eventSuspend = 0x101, eventResume = 0x102, eventClose = 0x103,
  eventKeyDown = 0x201, eventKeyUp = 0x202, eventKeyChar = 0x203,
  eventMouseDown = 0x401, eventMouseUp = 0x402, eventMouseMove = 0x403,
  eventMouseWheel = 0x404, eventMouseEnter = 0x405, eventMouseLeave = 0x406,
};

// 1 from the application's deactivation until its next activation.
bool AppSuspended();
// True once after the window was asked to close.
bool CloseRequested();
// Presses of a key (Windows virtual-key code) since it was last read or flushed.
int KeyHits(int key);
// Clears every key's hit count and held state.
void FlushKeys();
// The oldest waiting event id, or 0 when none waits.
int TakeEvent();
// Whether the pointer may show over the game's client area.
void ShowPointer();
void HidePointer();

// ---- the window on the desktop -------------------------------------------------------

using WindowHandle = std::uintptr_t;  // 0 names no window
enum WindowStyle : int32_t { styleMinimiseBox = 0x20000, styleMaximiseBox = 0x10000 };

struct TRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// The game's window, found by its caption; 0 when there is none.
WindowHandle FindGameWindow(const std::string& caption);
TRect DesktopRect();
// Moves the window's outer top-left corner (its frame included) to (x, y).
void MoveWindow(WindowHandle window, int x, int y);
int32_t GetWindowStyle(WindowHandle window);
void SetWindowStyle(WindowHandle window, int32_t style);
// Redraws the window's frame after a change of its buttons.
void RedrawWindowFrame(WindowHandle window);
// True while that window is maximised; false when it is not or no longer exists.
bool WindowMaximised(WindowHandle window);
