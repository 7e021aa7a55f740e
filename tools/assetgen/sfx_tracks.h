// The game's three pieces of music.
#pragma once

#include "sfx_sequencer.h"

namespace sfx {

// The title: D minor, slow, a low drum and a clack of bone under an echoing arpeggio.
Song TitleSong();
// Play: a jig in G major in six-eight, a tavern band of fiddle, lute, bass and hand drum.
Song TavernSong();
// The results: F major, calm, a flute over a slow harp.
Song EndSong();

}  // namespace sfx
