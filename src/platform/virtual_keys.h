// Physical keys to the Windows virtual-key codes the game reads.
#pragma once

// usage: a key's USB HID keyboard usage (page 7), the numbering SDL's scancodes follow.
// Gives 0 for a key the game's keyboard has no code for.
int VirtualKeyForUsage(int usage);
