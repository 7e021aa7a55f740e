// The headless backend's virtual world: a clock that moves only when frames are presented
// or its driver says so, a window on a virtual desktop, and window messages queued by its
// driver. It records everything the game asks of it as trace lines (trace.h).
//
// The program that links this backend drives it: it configures the world, brings the game
// up, queues messages between frames and runs the frames. The calls below are its side of
// the backend; the game's side is platform.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "messages.h"

namespace virtual_platform {

// The world before start-up: the millisecond counter's reading (it stands still during
// start-up) and the size of the desktop the window is centred on.
void Configure(int32_t ticks, int desktopWidth, int desktopHeight);

// A window message, taken in at the platform's next query while a display is open, as a
// windowed platform takes in what the window system sends. As in a window system's queue,
// at most mostWaitingMessages wait: one queued while that many wait is dropped.
inline constexpr size_t mostWaitingMessages = 65536;
void QueueMessage(const WindowMessage& message);
// Moves the counter ahead at once, as if the frame's work had taken that long.
void AdvanceClock(int64_t milliseconds);
// The open window becomes maximised (a fullscreen display has no maximise box).
void MaximiseWindow();
// Whether the open display is fullscreen.
bool FullscreenOpen();

// Called after each delay of the game's (the suspended wait's 10 ms steps), when control
// is handed back to the driver in the middle of a frame. None by default.
void OnDelay(std::function<void()> handler);

// How the program ended, thrown by EndProgram and StopWithError so that the driver's main
// returns the status rather than the platform ending the process under it.
struct ProgramEnded {
  int status;
};

}  // namespace virtual_platform
