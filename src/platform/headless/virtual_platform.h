// The headless backend's virtual world: a clock that moves only when frames are presented
// or the script says so, a window on a virtual desktop, and input read from the script.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "frame_schedule.h"
#include "messages.h"
#include "platform.h"
#include "script.h"

struct PlayingSound {
  int64_t startedAt = 0;
  int64_t lengthMs = 0;
  bool loops = false;
};

struct VirtualPlatform {
  RunnerOptions options;
  size_t nextCommand = 0;
  int64_t framesLeft = 0;
  bool looping = false;  // the frame loop has begun

  int64_t now = 0;  // milliseconds; the counter is its low 32 bits
  FrameSchedule schedule;

  MessageState messages;
  std::deque<WindowMessage> pending;

  std::string title;
  bool displayOpen = false;
  bool fullscreen = false;
  WindowHandle window = 0;
  WindowHandle lastWindow = 0;
  bool maximised = false;
  std::map<WindowHandle, int32_t> styles;

  float originX = 0, originY = 0, scaleX = 1, scaleY = 1, rotation = 0;

  int nextChannel = 1;
  std::map<int, PlayingSound> playing;
};

extern VirtualPlatform virtualPlatform;

// Takes in the window messages the script has queued (only while a display is open).
void TakeInMessages();
// Called as the origin is set: the first time, start-up is over and the loop begins.
void BeginFrameLoopOnce();
// An iteration of the frame loop, or a suspended wait's delay, has ended.
void FrameEnded(bool iteration);
