// Physical keys (USB keyboard usages, as SDL's scancodes number them) to virtual-key codes.
#include <gtest/gtest.h>

#include "virtual_keys.h"

// Usages count letters first, then 1 to 9, then 0, while the character codes put '0' before '1',
// so 0 needs its own case. Left and right modifiers must stay distinct, yet both Enter keys give
// 13.
TEST(VirtualKeys, TheGamesKeysAndTheirNeighbours) {
  struct Case {
    const char* key;
    int usage;
    int code;
  };
  const Case cases[] = {
      {"A", 4, 'A'},           {"Z", 29, 'Z'},          {"1", 30, '1'},
      {"9", 38, '9'},          {"0", 39, '0'},          {"Return", 40, 13},
      {"Escape", 41, 27},      {"Backspace", 42, 8},    {"Tab", 43, 9},
      {"Space", 44, 32},       {"F1", 58, 112},         {"F12", 69, 123},
      {"F13", 104, 124},       {"F24", 115, 135},       {"Right", 79, 39},
      {"Left", 80, 37},        {"Down", 81, 40},        {"Up", 82, 38},
      {"keypad Enter", 88, 13}, {"keypad 1", 89, 0x61}, {"keypad 9", 97, 0x69},
      {"keypad 0", 98, 0x60},  {"left Ctrl", 224, 162}, {"left Shift", 225, 160},
      {"left Alt", 226, 164},  {"right Ctrl", 228, 163}, {"right Shift", 229, 161},
      {"right Alt", 230, 165},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyForUsage(c.usage), c.code) << c.key;
}

TEST(VirtualKeys, LettersAndDigitsRunInOrder) {
  // The offset from the first usage carries over to the code: usage 29 must give 'A' + 25, which
  // is 'Z'.
  for (int usage = 4; usage <= 29; ++usage) EXPECT_EQ(VirtualKeyForUsage(usage), 'A' + usage - 4);
  // Stops at 38 because usage 39 would continue to the character after '9' instead of '0'.
  for (int usage = 30; usage <= 38; ++usage) EXPECT_EQ(VirtualKeyForUsage(usage), '1' + usage - 30);
}

TEST(VirtualKeys, KeysWithoutACodeGiveZero) {
  // Values beside the mapped runs catch a range that is one too wide, such as 116 just past F24.
  // Negative and huge usages must also give 0.
  for (int usage : {-1, 0, 1, 3, 102, 103, 116, 223, 232, 255, 256, 100000}) {
    EXPECT_EQ(VirtualKeyForUsage(usage), 0) << "usage " << usage;
  }
}
