// The small, dark room the band plays in: a reverberation of the generator's own.
#pragma once

#include "sfx_synth.h"

namespace sfx {

struct Room {
  float seconds = 0;   // time for the sound in the room to fall by 60 dB; 0 for no room
  float tone = 3000;   // Hz; the walls swallow what lies above, more at each reflection
  float size = 1;      // scales the paths between the walls
  float predelay = 0.012f;  // seconds before the first reflections come back
};

// Adds to mix the room's answer to send. The left and the right ear hear the room along
// paths of their own, so the room widens what is sent to it. A looping take is answered
// round the loop: what rings at the end of the loop is heard again at its start.
void AddRoom(const Room& room, const Take& send, Take& mix);

}  // namespace sfx
