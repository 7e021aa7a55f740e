// What the files of the headless backend share.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>

#include "frame_schedule.h"
#include "messages.h"
#include "platform.h"

namespace virtual_platform {

struct PlayingSound {
  int64_t startedAt = 0;
  int64_t lengthMs = 0;
  bool loops = false;
};

struct World {
  int64_t now = 0;  // milliseconds; the counter is its low 32 bits
  FrameSchedule schedule;
  std::function<void()> afterDelay;

  MessageState messages;
  std::deque<WindowMessage> pending;

  std::string title;
  int desktopWidth = 1024, desktopHeight = 768;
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

extern World world;

// input.cpp: takes in the queued window messages (only while a display is open).
void TakeInMessages();

}  // namespace virtual_platform
