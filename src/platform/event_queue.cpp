/*
 * Keeps the waiting ids in a ring, so taking one moves head_ and no elements.
 */
#include "event_queue.h"

bool EventQueue::Add(int id) {
  if (count_ == capacity) return false;
  ids_[(head_ + count_) % capacity] = id;
  ++count_;
  return true;
}

int EventQueue::Take() {
  if (count_ == 0) return 0;
  int id = ids_[head_];
  head_ = (head_ + 1) % capacity;
  --count_;
  return id;
}
