// Songs as patterns of notes on a grid of steps, and their rendering into a looping take.
//
// Melodies are written as "A4:4 D5:6 E5:2 F5:4 | D5:12 -:4": a pitch (or "-" for a rest) and
// its length in steps; "|" marks a bar line and is checked, so a miscounted bar is an error,
// not a stumble in the tune. Drum parts are one character a step: 'X' accented, 'x' plain,
// 'o' soft, '.' silent. Chords are pitches separated by spaces, bars separated by "/".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sfx_room.h"
#include "sfx_synth.h"

namespace sfx {

struct Note {
  int step = 0;
  int length = 1;  // in steps
  float pitch = 60;
  float velocity = 1;
  int nudge = 0;  // frames late, as the strings of a strummed chord
};

struct Part {
  Voice voice;
  std::vector<Note> notes;
  float gate = 0.9f;  // share of each note's length it is held
  float echo = 0;     // share sent to the song's echo
  float room = 0;     // share sent to the song's room
};

struct Echo {
  float steps = 3;  // delay in steps
  float feedback = 0.3f;
  float tone = 3000;  // Hz; each repeat is darker
};

// The band's level at a point of the song: sections that build and fall back.
struct Level {
  float bar = 0;  // from the start of the loop, in bars
  float db = 0;
};

struct Song {
  int stepFrames = 0;
  int stepsPerBeat = 4;
  int stepsPerBar = 16;
  int bars = 8;
  Echo echo;
  Room room;
  float loudness = -16;      // LUFS, integrated over the loop
  float truePeakDb = -2.5f;  // its highest peak, leaving Vorbis room to overshoot under -1 dBTP
  std::vector<Part> parts;
  // Levels at bars in order; the level moves evenly from each to the next, and from the last
  // round the loop to the first. None: one level throughout.
  std::vector<Level> levels;

  int Steps() const { return stepsPerBar * bars; }
  int Frames() const { return stepFrames * Steps(); }
};

using Chord = std::vector<float>;

// "C4" is 60, "A4" 69; sharps '#', flats 'b'. Throws std::runtime_error on a bad name.
float ParsePitch(const std::string& name);
// The notations above, placed from firstStep. Each throws std::runtime_error on a mistake.
std::vector<Note> Melody(const std::string& text, int stepsPerBar, int firstStep = 0);
std::vector<Note> Beat(const std::string& pattern, float pitch, int firstStep = 0);
std::vector<Chord> Chords(const std::string& text);
// Each bar plays its chord by the pattern: a digit a step picks a chord tone (0 the lowest,
// past the top it climbs by octaves), '.' lets the previous tone ring on.
std::vector<Note> Arpeggio(const std::vector<Chord>& chords, const std::string& pattern,
                           int firstStep = 0);
// Each bar strikes all its chord's tones, a few milliseconds apart, on the steps marked in the
// pattern (the drum characters).
std::vector<Note> Strum(const std::vector<Chord>& chords, const std::string& pattern,
                        int firstStep = 0);
// Each chord held for its bar, its tones slightly spread in time.
std::vector<Note> Held(const std::vector<Chord>& chords, int stepsPerBar, int firstStep = 0);

// Appends notes to a list (sections are written one after another).
void Append(std::vector<Note>& to, const std::vector<Note>& notes);
// A second voice under a melody: on each beat where the melody strikes, the highest tone of
// that bar's chord at least a minor third below it, held at least to the next beat. Chords
// are one a bar from firstStep.
std::vector<Note> Beneath(const std::vector<Note>& melody, const std::vector<Chord>& chords,
                          int stepsPerBar, int stepsPerBeat, int firstStep = 0);

// Plays every part into one loop of the song, echoes and room included, then levels and limits it.
Take Render(const Song& song);

// Removes any offset, sets the loop's integrated loudness (LUFS) and holds every peak,
// between the samples too, under the ceiling (dBTP) with a smooth gain that wraps around
// the loop like the sound does.
void Master(Take& take, float loudness, float truePeakDb);
// Brings the take to the loudness that measure gives (LUFS), under the same ceiling.
void SetLoudness(Take& take, double (*measure)(const Take&), float loudness, float truePeakDb);

// Gain that never lets a frame pass the ceiling and changes over a few milliseconds, so the
// loudest hits are tucked under rather than clipped.
void Limit(Take& take, float ceiling);

float Peak(const Take& take);
// The loudness of the loudest 50 ms, as the ear judges a short sound.
float LoudestMoment(const Take& take);
float Rms(const Take& take);
float FromDb(float db);

}  // namespace sfx
