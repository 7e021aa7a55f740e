// The game's four sound effects, each a short stereo take.
#pragma once

#include "sfx_synth.h"

namespace sfx {

// The skull strikes a peg: a dry, bony clack.
Take HitSound();
// The skull is let go: a short rattle of bone.
Take DropSound();
// A win: a bright, rising jingle of coins.
Take WonSound();
// A loss: a falling, mocking tone.
Take OutSound();

}  // namespace sfx
