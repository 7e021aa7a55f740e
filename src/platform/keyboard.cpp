/*
 * Counts fresh presses apart from the held state, so a key pressed and released between two polls
 * still reports its hit.
 */
#include "keyboard.h"

void Keyboard::KeyDown(int key, bool repeat) {
  if (!Valid(key) || repeat || held_[key]) return;
  held_[key] = true;
  hits_[key] += 1;
}

void Keyboard::KeyUp(int key) {
  if (Valid(key)) held_[key] = false;
}

int Keyboard::TakeHits(int key) {
  if (!Valid(key)) return 0;
  int n = hits_[key];
  hits_[key] = 0;
  return n;
}

bool Keyboard::Held(int key) const { return Valid(key) && held_[key]; }

void Keyboard::Flush() {
  hits_.fill(0);
  held_.fill(false);
}
