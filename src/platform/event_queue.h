// The queue of window events the game takes one at a time: at most 256 wait, and
// events that arrive while it is full are dropped.
#pragma once

#include <array>
#include <cstddef>

class EventQueue {
 public:
  static constexpr size_t capacity = 256;

  // False when the queue was full and the event was dropped.
  bool Add(int id);
  // The oldest waiting id, or 0 when none waits.
  int Take();
  bool Empty() const { return count_ == 0; }
  size_t Size() const { return count_; }

 private:
  std::array<int, capacity> ids_{};
  size_t head_ = 0;
  size_t count_ = 0;
};
