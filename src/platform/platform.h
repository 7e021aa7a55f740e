// The platform the game talks to: drawing, sound, input, the window and the clock.
// Everything here is named for what the game asks of it. Two backends implement it
// (sdl/ for the game, headless/ for the runner and the game tests), chosen at link time.
//
// When things happen: a program's main calls StartPlatform, then the game's StartUp (which
// loads every picture and sound, opens the display and starts the title music), then the
// game's RunFrame once a frame. Each call below says when the game makes it. All of them
// are made on the game's one thread; the platform mixes sound on a thread of its own.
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
// the millisecond timer is readied. Called once by main, before anything else.
void StartPlatform(int argc, char** argv);
// The folder that holds the program, where StartPlatform finds gfx/ and sfx/; empty where
// the system cannot say. Called by the game's main for its usage, before StartPlatform.
std::string ProgramFolder();
// Called once at start-up, before the display opens; every window opened afterwards
// carries the title as its caption.
void SetAppTitle(const std::string& title);
// Called once at start-up, before the display opens, with the default display flags that
// the driver ORs into every open. There is one drawing driver and no display flag changes
// what it does: the call is kept because the game's start-up makes it, in its place.
void SelectDrawingDriver(int defaultFlags);
// Shuts everything down (the display closes, sound stops) and ends the program with this
// status. Called by main after the last frame, and inside a frame by Esc on the title.
[[noreturn]] void EndProgram(int status);
// The game cannot go on (an asset it cannot load, a display it cannot have): one line
// "quendrel: WHAT" on standard error, a message box where a display can be had, exit
// status 1. Called during start-up, or inside a frame (F1's reload, a display change).
[[noreturn]] void StopWithError(const std::string& what);
// Memory ran out: StopWithError with "out of memory while DOING SUBJECT" ("while loading
// gfx/title.png"). Called where std::bad_alloc is caught on the main thread, before
// anything else is asked of the memory.
[[noreturn]] void StopOutOfMemory(std::string_view doing, std::string_view subject = {});
// Something went wrong that the game plays on through: one line "quendrel: WHAT" on
// standard error.
void ReportProblem(const std::string& what);

// ---- time and chance ----------------------------------------------------------------

// Milliseconds since the system started, as a signed 32-bit value that wraps. Read at
// start-up (the clock's first reading, the random seed) and by the glints' clock.
int32_t MillisecondCounter();
// Sleeps. Called only by the frame loop's suspended wait, 10 ms at a time.
void Delay(int milliseconds);
// MT19937 with its standard 32-bit initialisation. Seeded once at start-up.
void SeedRandom(uint32_t seed);
// lowest + (next output mod (highest - lowest + 1)), computed unsigned. Drawn inside
// frames only, in the order the screens and the skull draw them.
int32_t RandomInt(int32_t lowest, int32_t highest);

// ---- the display --------------------------------------------------------------------

// Closes any open display, then opens a 640 x 480 window (depth 0) or fullscreen
// (depth 32). The new display has a fresh drawing state, the mask colour goes back to
// black, the keys are flushed, and the cleared back buffer is presented twice. The flags
// are ORed with the driver's defaults and change nothing (the game passes 0).
// Gives false when no display could be had; DisplayError() then says why.
// Called once at start-up, and inside a frame by the keys that switch between the window
// and fullscreen; pictures loaded before stay valid.
bool OpenDisplay(int width, int height, int depth, int refreshRate, int flags);
// Called inside a frame, just before a display of the other kind is opened.
void CloseDisplay();
std::string DisplayError();

// The drawing state of the open display. The origin is set first thing every frame; each
// screen sets its scale before it draws; the skull sets its rotation around its own draw.
void SetOrigin(float x, float y);
void SetScale(float x, float y);
// Degrees; positive turns pictures clockwise on screen, about their handle point.
void SetRotation(float degrees);
// Shows the back buffer, paced to 60 frames a second: on the frame schedule in a window,
// on the vertical blank in fullscreen where the display keeps 60 Hz. Called once a frame,
// after the keys; the game always passes sync -1, and no other value is asked for. May
// take in nothing: window messages wait for the next query below.
void PresentFrame(int sync);
// Clears the back buffer to black. Called once a frame, right after the present.
void ClearScreen();

// ---- pictures -----------------------------------------------------------------------

enum ImageFlags : int {
  imageMasked = 1,     // pixels of exactly the mask colour become transparent
  imageFiltered = 2,   // sampled bilinearly when drawn, else nearest
  // Reduced copies for filtered drawing below full size. The game draws every picture at
  // twice its size or more, never below, so no reduced copy is ever sampled and none is
  // made; the flag is kept because the smoothed pictures are asked for with it.
  imageMipmapped = 4,
};

// Pictures are loaded at start-up, before any display exists, and again by F1 inside a
// frame; the platform keeps their pixels and makes a frame's display copy on its first
// draw after any display was opened or closed.
void SetMaskColour(int red, int green, int blue);
// One frame, handle point at the top-left corner; an empty handle when the file is
// missing, unreadable or not an accepted PNG. LoadError() then says why.
ImageHandle LoadPicture(const std::string& path, int flags);
// Frames 0 .. cells-1 are the cells firstCell .. firstCell+cells-1 of the picture, cut
// by whole cells, left to right then downward, each masked on its own.
ImageHandle LoadStrip(const std::string& path, int cellWidth, int cellHeight,
                      int firstCell, int cells, int flags);
// Moves the handle point to the centre of a frame. Called right after a load.
void CentreHandle(const ImageHandle& image);
// Draws a frame with its handle point at (x, y) plus the origin, scaled and rotated
// about that point; transparent pixels are not drawn. Called inside the screen routines.
void DrawImage(const ImageHandle& image, float x, float y, int frame);
// Why the most recent picture or sound load gave an empty handle.
std::string LoadError();

// ---- sounds -------------------------------------------------------------------------

enum SoundFlags : int { soundOnce = 0, soundLoops = 1 };

// The whole sound decoded into memory (WAV or Ogg Vorbis, told by content). Called at
// start-up only, before the display opens; music may go on decoding until it first plays,
// and a failure is still reported here.
SoundHandle LoadSound(const std::string& path, int flags);
// A channel on which nothing plays. Called once at start-up, for the music.
ChannelHandle AllocateChannel();
// Starts the sound at once on a new channel of its own and returns that channel. Called at
// start-up (the title music) and inside frames (effects, music changes).
ChannelHandle PlaySound(const SoundHandle& sound);
bool ChannelPlaying(const ChannelHandle& channel);
void StopChannel(const ChannelHandle& channel);

// ---- input and the application -------------------------------------------------------
// Window messages are taken in only inside AppSuspended, CloseRequested, KeyHits,
// FlushKeys, and TakeEvent when no event is waiting: input takes effect at those points
// of a frame, in the order the frame makes them.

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

// 1 from the application's deactivation until its next activation. Asked near the top of
// every frame, and again after each 10 ms delay while the answer is 1; may take in
// window messages.
bool AppSuspended();
// True once after the window was asked to close. Asked at the end of every frame; may
// take in window messages.
bool CloseRequested();
// Presses of a key (Windows virtual-key code) since it was last read or flushed. Asked by
// the screens and by the key handling after them; may take in window messages.
int KeyHits(int key);
// Clears every key's hit count and held state. Called by every change the keys make; may
// take in window messages first.
void FlushKeys();
// The oldest waiting event id, or 0 when none waits. Called once a frame, after the screen
// routine; takes in window messages only when no event is waiting.
int TakeEvent();
// Whether the pointer may show over the game's client area. Called as the pointer leaves
// or enters the client area.
void ShowPointer();
void HidePointer();

// ---- the window on the desktop -------------------------------------------------------
// Called at start-up right after the display opens, and inside a frame after the return
// from fullscreen to a window (the window is centred and given its buttons); the maximised
// test is made once a frame, first thing in the key handling.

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
// Gives the window the buttons of the style; it shows them once its frame is redrawn.
void SetWindowStyle(WindowHandle window, int32_t style);
// Redraws the window's frame after a change of its buttons. Where the window system
// redraws the frame by itself as the buttons change (SDL's windows do), it has nothing
// left to do; it is kept because the game asks for it after each change.
void RedrawWindowFrame(WindowHandle window);
// True while that window is maximised; false when it is not or no longer exists.
bool WindowMaximised(WindowHandle window);
