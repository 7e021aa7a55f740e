// The sound half of the asset generator.
#pragma once

#include <string>

// Composes the music and effects and writes them into sfxDir: title.ogg, song1.ogg, end.ogg,
// hit.wav, drop.wav, won.wav, out.wav. The same bytes on every run. On failure gives false
// and a reason.
bool WriteSounds(const std::string& sfxDir, std::string& error);
