// The game's pictures and sounds: loading them, and the rule by which the music changes.
#pragma once

#include <string>

#include "platform.h"

// Loads (or reloads) all eight pictures, crisp when smooth is 0, smoothed otherwise.
// At start-up a picture that cannot be loaded stops the game. A reload that fails says so
// on standard error, keeps the pictures in use and gives false.
bool LoadImages(int smooth);
// Loads the three music tracks (looping) and the four effects, in catalogue order.
void LoadSounds();
// The first start of the title music, on a new channel.
void StartTitleMusic();
// Only while music plays: stop it and start this one on a new channel.
void SwitchMusic(const SoundHandle& music);

// Draws a number's text with the digit strip, 16 pixels a character.
void DrawNumber(const std::string& text, int x, int y);
