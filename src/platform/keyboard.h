// The polled keyboard: hit counts and held states per Windows virtual-key code.
#pragma once

#include <array>

class Keyboard {
 public:
  // A key-down message. A repeat, or a key already held, adds no hit.
  void KeyDown(int key, bool repeat);
  void KeyUp(int key);
  // Hits since the last read or flush; the count is then 0.
  int TakeHits(int key);
  bool Held(int key) const;
  void Flush();

 private:
  static bool Valid(int key) { return key > 0 && key < 256; }
  std::array<int, 256> hits_{};
  std::array<bool, 256> held_{};
};
