// What the files of the SDL backend share: the open display, the window messages, the
// mixer and the clock.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "band_sink.h"
#include "display_loss.h"
#include "frame_schedule.h"
#include "messages.h"
#include "mixer.h"
#include "vsync_probe.h"

struct ScaledSource;  // scaled_pixels.h

namespace sdl {

struct Display {
  SDL_Window* window = nullptr;  // null while no display is open
  SDL_Renderer* renderer = nullptr;
  Uint32 windowId = 0;
  bool fullscreen = false;
  int32_t style = 0;  // the window's buttons, as the game last set them
  // The monitor that held the last window or fullscreen as it closed: the next display
  // opens on it, and the game places its window within it.
  int monitor = 0;
  FrameSchedule schedule;
  VsyncProbe probe;
  // The first frame after the display opened is presented as soon as it is drawn, and the
  // schedule starts from there: start-up has had its time already.
  bool firstFrame = false;
  // The renderer draws into pixels of the window's own that hold a frame until the next
  // (SDL's software renderer): a frame is drawn only where it differs from the last.
  bool retained = false;
  // Counts every open and close; a picture frame whose copy was made for another value
  // gets a new texture when it is next drawn.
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
// drawing.cpp
void ResetDrawingState();
// Whether a copy of a megabyte or more was made since this was last asked.
bool TakeLargeCopyMade();
// frame_list.cpp: the frame's clears and copies, drawn at its present where they differ
// from the last frame's. A texture a list may still name is let go of through
// ReleaseTexture, never destroyed directly.
void QueueClear();
void QueueCopy(SDL_Texture* texture, const SDL_FRect& where);
void QueueCopyEx(SDL_Texture* texture, const SDL_FRect& where, double angle,
                 const SDL_FPoint& centre, SDL_RendererFlip flip);
void ReleaseTexture(SDL_Texture* texture);
// Where the window's own pixels can be written by the backend (SDL's software renderer on
// 32-bit pixels), a picture scaled on the screen is drawn by the backend's own scaling
// (scaled_pixels.h), which clips exactly: these say whether, and where the window keeps
// each colour byte.
struct ScreenLayout {
  bool own = false;
  int red = 16, green = 8, blue = 0;
  uint32_t black = 0;  // as the window keeps it
};
ScreenLayout OwnScaling();
// pixelForPixel: each picture pixel one screen pixel, at the screen pixel the box starts in.
void QueueScaled(std::shared_ptr<const ScaledSource> source, const SDL_FRect& where, int sharpness,
                 Mirroring mirror = {}, bool pixelForPixel = false);
// Turned by `angle` degrees about `centre` (from the box's corner), as SDL_RenderCopyExF
// turns: bilinear when smooth, else each screen pixel the picture pixel it falls in.
void QueueTurned(std::shared_ptr<const ScaledSource> source, const SDL_FRect& where, double angle,
                 const SDL_FPoint& centre, Mirroring mirror, bool smooth);
// Where the window's pixels are large (4 MB or more: a fullscreen of 1366 x 768 and up)
// and the window system lets the backend hand it pixels of its own (an X server), the frame
// is drawn by the backend alone, band by band into a small buffer, each band handed
// straight to the window: the window's own pixels (SDL's window surface) are never written,
// so never take the game's memory. Then every draw of the frame is the backend's own (the
// pictures SDL would turn, mirror or copy pixel for pixel included): DrawsInBands says so
// as a frame is queued.
bool DrawsInBands();
// For tests: bands on every display the backend scales itself, into this sink (null: as
// in the game), `rows` a band (0: as in the game).
void DrawInBands(BandSink* sink, int rows = 0);
// display.cpp's present of a frame drawn in bands: its last band handed and shown. False
// where the frame was not drawn in bands.
bool HandBands();
// What a frame changed of the window: all of it, or a box of frame pixels (empty when
// nothing changed).
struct Changed {
  bool all = true;
  SDL_Rect box{};
};
Changed DrawQueued();  // just before each present
// The window's pixels a frame's change covers, two more all round for the rounding at the
// screen's scale: the whole window where it changed all, an empty box where nothing changed.
PixelBox ScreenArea(const Changed& changed);
void ForgetDrawn();   // the window's pixels no longer hold the last frame
void WindowUncovered();  // the window system shows the window afresh from its pixels
// A new display's cleared frame where the window paints its own black: drawn only when
// `draw` (the first leaves the window's fresh pixels untouched; the second clears them),
// handed over as nothing.
void ClearUnhanded(bool draw);
// Whether the window shows only its own black, its pixels cleared.
bool ShowsOwnBlack();
void ForgetDraws();   // the display closes: lists and textures go with its renderer
void DrawShownWhole();  // the last frame drawn again, whole, over what the window holds
// display.cpp: whether a windowed present waits for the frame schedule. Always in the
// game; a benchmark of a frame's own work turns the wait off.
void PaceFrames(bool paced);
// Told right after each present has been handed to the window system: the display-switch
// probe times the gaps between them. None in the game.
using PresentObserver = void (*)();
void ObservePresents(PresentObserver observer);
// window_system.cpp, asking the window system's folder (window_system.h): false where no
// graphics hardware could draw in the window, told without loading a graphics driver.
bool HardwareMayDraw(SDL_Window* window);
// True where the window system now paints the window black itself (its background), at
// once and whenever it is uncovered.
bool PaintsItsOwnBlack(SDL_Window* window);
// Whether the window system has closed its end of the game's connection, and why.
bool WindowSystemConnectionLost(SDL_Window* window, std::string& why);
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
