#include "virtual_keys.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

// USB HID keyboard usages that the ranges below rest on.
constexpr int usageA = 4, usageZ = 29, usage1 = 30, usage0 = 39;
constexpr int usageF1 = 58, usageF12 = 69, usageF13 = 104, usageF24 = 115;
constexpr int usageKeypad1 = 89, usageKeypad9 = 97;

constexpr std::array<uint8_t, 232> BuildTable() {
  std::array<uint8_t, 232> vk{};
  for (int u = usageA; u <= usageZ; ++u) vk[u] = static_cast<uint8_t>('A' + (u - usageA));
  for (int u = usage1; u < usage0; ++u) vk[u] = static_cast<uint8_t>('1' + (u - usage1));
  vk[usage0] = '0';
  for (int u = usageF1; u <= usageF12; ++u) vk[u] = static_cast<uint8_t>(112 + (u - usageF1));
  for (int u = usageF13; u <= usageF24; ++u) vk[u] = static_cast<uint8_t>(124 + (u - usageF13));
  for (int u = usageKeypad1; u <= usageKeypad9; ++u)
    vk[u] = static_cast<uint8_t>(0x61 + (u - usageKeypad1));

  vk[40] = 13;    // Return
  vk[41] = 27;    // Escape
  vk[42] = 8;     // Backspace
  vk[43] = 9;     // Tab
  vk[44] = 32;    // Space
  vk[45] = 0xBD;  // - _
  vk[46] = 0xBB;  // = +
  vk[47] = 0xDB;  // [ {
  vk[48] = 0xDD;  // ] }
  vk[49] = 0xDC;  // backslash |
  vk[50] = 0xDC;  // # ~ beside Return on ISO keyboards
  vk[51] = 0xBA;  // ; :
  vk[52] = 0xDE;  // ' "
  vk[53] = 0xC0;  // ` ~
  vk[54] = 0xBC;  // , <
  vk[55] = 0xBE;  // . >
  vk[56] = 0xBF;  // / ?
  vk[57] = 0x14;  // Caps Lock
  vk[70] = 0x2C;  // Print Screen
  vk[71] = 0x91;  // Scroll Lock
  vk[72] = 0x13;  // Pause
  vk[73] = 0x2D;  // Insert
  vk[74] = 0x24;  // Home
  vk[75] = 0x21;  // Page Up
  vk[76] = 0x2E;  // Delete
  vk[77] = 0x23;  // End
  vk[78] = 0x22;  // Page Down
  vk[79] = 39;    // Right
  vk[80] = 37;    // Left
  vk[81] = 40;    // Down
  vk[82] = 38;    // Up
  vk[83] = 0x90;  // Num Lock
  vk[84] = 0x6F;  // keypad /
  vk[85] = 0x6A;  // keypad *
  vk[86] = 0x6D;  // keypad -
  vk[87] = 0x6B;  // keypad +
  vk[88] = 13;    // keypad Enter
  vk[98] = 0x60;  // keypad 0
  vk[99] = 0x6E;  // keypad .
  vk[100] = 0xE2; // the extra key beside left Shift on ISO keyboards
  vk[101] = 0x5D; // Menu
  vk[224] = 162;  // left Ctrl
  vk[225] = 160;  // left Shift
  vk[226] = 164;  // left Alt
  vk[227] = 0x5B; // left Super
  vk[228] = 163;  // right Ctrl
  vk[229] = 161;  // right Shift
  vk[230] = 165;  // right Alt
  vk[231] = 0x5C; // right Super
  return vk;
}

constexpr std::array<uint8_t, 232> virtualKeys = BuildTable();

}  // namespace

int VirtualKeyForUsage(int usage) {
  if (usage < 0 || usage >= static_cast<int>(virtualKeys.size())) return 0;
  return virtualKeys[static_cast<size_t>(usage)];
}
