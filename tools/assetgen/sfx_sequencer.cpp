/*
 * Turns text patterns into lists of notes on a step grid, and renders a song of such notes into
 * one mastered loop. The pattern readers throw on a malformed pattern instead of guessing, and the
 * notes they return carry absolute steps, so sections can be written apart and joined. Rendering
 * sums the parts into a dry mix and two sends, adds echo and room from the sends, then applies the
 * song's levels and masters last. Mastering repeats gain, limiting and measuring, because each
 * changes what the others see. Frames that run past the end of a loop wrap to its start
 * throughout.
 */
#include "sfx_sequencer.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>
#include <sstream>
#include <stdexcept>

#include "sfx_loudness.h"

namespace sfx {

namespace {

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  // Starts with one empty piece, so text without a separator gives one piece and a trailing
  // separator gives an empty last one. Chords relies on that to reject "C4 E4 /".
  std::vector<std::string> pieces(1);
  for (char c : text) {
    if (c == separator) {
      pieces.emplace_back();
    } else {
      pieces.back() += c;
    }
  }
  return pieces;
}

[[noreturn]] void Fail(const std::string& what, const std::string& where) {
  throw std::runtime_error(what + " in \"" + where + "\"");
}

// For each frame, the least value within radius frames of it, the loop wrapping around.
// Beyond the ends of a take that does not loop, nothing needs holding down.
std::vector<float> LeastNearby(const std::vector<float>& values, int radius, bool loops) {
  const int n = static_cast<int>(values.size());
  std::vector<float> least(values.size());
  std::deque<int> rising;  // indices into the extended run, their values increasing
  // Extended index j stands for value j - radius, so the run covers radius extra places at either
  // end. A place outside a take that does not loop reads as 1, a gain that holds nothing down.
  auto at = [&](int j) {
    const int i = j - radius;
    if (!loops && (i < 0 || i >= n)) return 1.0f;
    return values[(i % n + n) % n];
  };
  for (int j = 0; j < n + 2 * radius; ++j) {
    while (!rising.empty() && at(rising.back()) >= at(j)) rising.pop_back();
    rising.push_back(j);
    // The window moves one place a step, so at most one index can have grown too old. The front is
    // then the least of the 2 * radius + 1 places centred on value j - 2 * radius.
    if (rising.front() < j - 2 * radius) rising.pop_front();
    if (j >= 2 * radius) least[j - 2 * radius] = at(rising.front());
  }
  return least;
}

// Mean over radius frames either side, from a running sum: one value enters and one leaves per
// frame, so the cost does not grow with the radius. Past the ends of a take that does not loop,
// the end value is repeated.
std::vector<float> AverageNearby(const std::vector<float>& values, int radius, bool loops) {
  const int n = static_cast<int>(values.size());
  auto at = [&](int j) {
    return static_cast<double>(values[loops ? ((j % n) + n) % n : std::clamp(j, 0, n - 1)]);
  };
  // The sum is kept in double, since rounding errors from adding and subtracting would otherwise
  // pile up over a long take.
  std::vector<float> average(values.size());
  double sum = 0;
  for (int j = -radius; j <= radius; ++j) sum += at(j);
  const double width = 2.0 * radius + 1;
  for (int i = 0; i < n; ++i) {
    average[i] = static_cast<float>(sum / width);
    sum += at(i + radius + 1) - at(i - radius);
  }
  return average;
}

void Scale(Take& take, float gain) {
  for (float& s : take.left) s *= gain;
  for (float& s : take.right) s *= gain;
}

// The two lines feed each other, so repeats alternate between the ears: with feedback 0.3, a sound
// returns at 1 on the left line after one delay, at 0.3 on the right after two, at 0.09 on the
// left after three. The filter sits on the crossing from left to right, so repeats darken as they
// go round. The right ear also gets a fifth of the left line, which keeps the first repeat from
// being wholly one-sided.
void AddEcho(const Song& song, const Take& send, Take& mix) {
  const int delay = std::max(1, static_cast<int>(std::lround(song.echo.steps * song.stepFrames)));
  std::vector<float> lineLeft(delay), lineRight(delay);
  const float darken = 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * song.echo.tone / kRate);
  float dark = 0;
  int at = 0;
  // Twice around the loop: the second time, the line already holds the end of the loop, so
  // the repeats carry over the join exactly as they would if the music played on.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < mix.frames; ++i) {
      const float left = lineLeft[at], right = lineRight[at];
      dark += darken * (left - dark);
      lineLeft[at] = 0.5f * (send.left[i] + send.right[i]) + song.echo.feedback * right;
      lineRight[at] = song.echo.feedback * dark;
      if (pass == 1) {
        mix.left[i] += left;
        mix.right[i] += 0.8f * right + 0.2f * left;
      }
      if (++at == delay) at = 0;
    }
  }
}

// The song's levels, frame by frame, as gains. A loop's level wraps round, so the join moves
// as smoothly as any other moment.
void ApplyLevels(const Song& song, Take& mix) {
  const std::vector<Level>& levels = song.levels;
  if (levels.empty()) return;
  // Bars must rise strictly and stay inside the loop, or the segments below would overlap or run
  // backwards.
  const float barFrames = static_cast<float>(song.stepFrames * song.stepsPerBar);
  for (size_t i = 0; i < levels.size(); ++i) {
    if (levels[i].bar < 0 || levels[i].bar >= static_cast<float>(song.bars) ||
        (i > 0 && levels[i].bar <= levels[i - 1].bar))
      throw std::runtime_error("song levels out of order or past the loop");
  }
  for (size_t i = 0; i < levels.size(); ++i) {
    const Level& from = levels[i];
    const Level& to = levels[(i + 1) % levels.size()];
    // The last segment runs on into the next round. In 8 bars with levels at bars 2 and 6, it
    // spans bars 6 to 10, and the frames past bar 8 wrap onto bars 0 to 2. A single level meets
    // itself one loop later, giving a constant gain.
    const float toBar = i + 1 < levels.size() ? to.bar : to.bar + static_cast<float>(song.bars);
    const int first = static_cast<int>(std::lround(from.bar * barFrames));
    const int last = static_cast<int>(std::lround(toBar * barFrames));
    for (int f = first; f < last; ++f) {
      const float along = static_cast<float>(f - first) / static_cast<float>(last - first);
      // Moves evenly in decibels, not in gain: halfway from 0 to -6 dB is -3 dB.
      const float gain = FromDb(from.db + along * (to.db - from.db));
      const int at = f % mix.frames;
      mix.left[at] *= gain;
      mix.right[at] *= gain;
    }
  }
}

}  // namespace

void Limit(Take& take, float ceiling) {
  std::vector<float> allowed(take.frames);
  for (int i = 0; i < take.frames; ++i) {
    const float peak = std::max(std::fabs(take.left[i]), std::fabs(take.right[i]));
    // The gain this frame may have at most: a peak of 2.0 under a ceiling of 0.5 allows 0.25.
    allowed[i] = peak > ceiling ? ceiling / peak : 1.0f;
  }
  // Averaging over the same radius as the minimum keeps every gain at or below the allowed one.
  const int radius = kRate / 200;
  // Each minimum averaged for a frame was taken over a window that includes that frame, so none
  // exceeds what the frame allows, and neither does their mean. This holds only while both radii
  // are equal.
  const std::vector<float> gain =
      AverageNearby(LeastNearby(allowed, radius, take.loops), radius, take.loops);
  for (int i = 0; i < take.frames; ++i) {
    // The clamp catches what float rounding may leave just over the ceiling.
    take.left[i] = std::clamp(take.left[i] * gain[i], -ceiling, ceiling);
    take.right[i] = std::clamp(take.right[i] * gain[i], -ceiling, ceiling);
  }
}

float ParsePitch(const std::string& name) {
  // Semitones above C, where an octave's number changes; A and B therefore sit at the top of
  // theirs. "A4" is 9 + 12 * 5 = 69, and "Bb3" is 11 - 1 + 12 * 4 = 58.
  static const int kLetters[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') Fail("bad pitch", name);
  int pitch = kLetters[name[0] - 'A'];
  size_t at = 1;
  for (; at < name.size() && (name[at] == '#' || name[at] == 'b'); ++at) {
    pitch += name[at] == '#' ? 1 : -1;
  }
  // Exactly one octave digit must remain and end the name.
  if (at + 1 != name.size() || name[at] < '0' || name[at] > '8') Fail("bad octave", name);
  return static_cast<float>(pitch + 12 * (name[at] - '0' + 1));
}

std::vector<Note> Melody(const std::string& text, int stepsPerBar, int firstStep) {
  std::vector<Note> notes;
  // A length carries over to the words after it until another is given: in "A4:4 D5 E5:2", D5 also
  // lasts 4 steps. Starting at 0 forces the first word to state one.
  int step = firstStep, barStart = firstStep, length = 0;
  std::string spaced;
  for (char c : text) spaced += c == '|' ? std::string(" | ") : std::string(1, c);
  for (const std::string& word : Words(spaced)) {
    if (word == "|") {
      if (step - barStart != stepsPerBar)
        Fail("bar of " + std::to_string(step - barStart) + " steps", text);
      barStart = step;
      continue;
    }
    const size_t colon = word.find(':');
    if (colon != std::string::npos) length = std::stoi(word.substr(colon + 1));
    if (length <= 0) Fail("note without a length", word);
    const std::string name = word.substr(0, colon);
    if (name != "-") notes.push_back({step, length, ParsePitch(name), 1.0f, 0});
    step += length;
  }
  // The text may end with or without a closing bar line, but an unclosed last bar must still be
  // full.
  if (step != barStart && step - barStart != stepsPerBar)
    Fail("last bar of " + std::to_string(step - barStart) + " steps", text);
  return notes;
}

std::vector<Note> Beat(const std::string& pattern, float pitch, int firstStep) {
  std::vector<Note> notes;
  int step = firstStep;
  for (char c : pattern) {
    if (c == ' ' || c == '|') continue;
    // Zero stands for both a rest and an unknown character; the next line tells them apart.
    const float velocity = c == 'X' ? 1.0f : c == 'x' ? 0.75f : c == 'o' ? 0.45f : 0.0f;
    if (velocity == 0 && c != '.') Fail(std::string("bad beat '") + c + "'", pattern);
    if (velocity > 0) notes.push_back({step, 1, pitch, velocity, 0});
    ++step;
  }
  return notes;
}

std::vector<Chord> Chords(const std::string& text) {
  std::vector<Chord> chords;
  for (const std::string& bar : Split(text, '/')) {
    Chord chord;
    for (const std::string& name : Words(bar)) chord.push_back(ParsePitch(name));
    if (chord.empty()) Fail("empty chord", text);
    chords.push_back(chord);
  }
  return chords;
}

std::vector<Note> Arpeggio(const std::vector<Chord>& chords, const std::string& pattern,
                           int firstStep) {
  std::string steps;
  for (char c : pattern) {
    if (c != ' ' && c != '|') steps += c;
  }
  std::vector<Note> notes;
  int step = firstStep;
  for (const Chord& chord : chords) {
    // Marks where this chord's notes begin, so a '.' at the start of a bar stays silent instead of
    // stretching the previous chord's last note.
    const int barFirstNote = static_cast<int>(notes.size());
    for (char c : steps) {
      if (c >= '0' && c <= '9') {
        const int tone = c - '0';
        const int size = static_cast<int>(chord.size());
        // With three tones, digit 4 gives tone 4 % 3 = 1, raised 4 / 3 = 1 octave.
        notes.push_back(
            {step, 1, chord[tone % size] + 12.0f * static_cast<float>(tone / size), 1.0f, 0});
      } else if (c == '.') {
        if (static_cast<int>(notes.size()) > barFirstNote) ++notes.back().length;
      } else if (c != '-') {
        Fail(std::string("bad arpeggio step '") + c + "'", pattern);
      }
      ++step;
    }
  }
  return notes;
}

std::vector<Note> Strum(const std::vector<Chord>& chords, const std::string& pattern,
                        int firstStep) {
  std::vector<Note> notes;
  int step = firstStep;
  for (const Chord& chord : chords) {
    // Only the step and velocity of these beats are used; the pitch of 0 is a placeholder that the
    // chord's tones replace.
    const std::vector<Note> strikes = Beat(pattern, 0, step);
    for (const Note& strike : strikes) {
      for (size_t i = 0; i < chord.size(); ++i) {
        // Each string sounds 1/160 s (6.25 ms) after the one before.
        notes.push_back(
            {strike.step, 1, chord[i], strike.velocity, static_cast<int>(i) * kRate / 160});
      }
    }
    // Counts silent steps too, so the next chord starts a full pattern later even if the pattern
    // ends in rests.
    step += static_cast<int>(
        std::count_if(pattern.begin(), pattern.end(), [](char c) { return c != ' ' && c != '|'; }));
  }
  return notes;
}

std::vector<Note> Held(const std::vector<Chord>& chords, int stepsPerBar, int firstStep) {
  std::vector<Note> notes;
  int step = firstStep;
  for (const Chord& chord : chords) {
    for (size_t i = 0; i < chord.size(); ++i) {
      notes.push_back({step, stepsPerBar, chord[i], 1.0f, static_cast<int>(i) * kRate / 80});
    }
    step += stepsPerBar;
  }
  return notes;
}

void Append(std::vector<Note>& to, const std::vector<Note>& notes) {
  to.insert(to.end(), notes.begin(), notes.end());
}

std::vector<Note> Beneath(const std::vector<Note>& melody, const std::vector<Chord>& chords,
                          int stepsPerBar, int stepsPerBeat, int firstStep) {
  std::vector<Note> under;
  for (const Note& note : melody) {
    // Bars are counted from firstStep, but beats from step 0.
    const int bar = (note.step - firstStep) / stepsPerBar;
    if (note.step % stepsPerBeat != 0 || bar < 0 || bar >= static_cast<int>(chords.size()))
      continue;
    float best = -1;
    for (float tone : chords[bar]) {
      // Shifts the tone by whole octaves to its highest place at least 3 semitones below the
      // melody. Under A4 (69), E4 (64) stays, while G4 (67) is too close and drops to 55.
      const float below = tone + 12.0f * std::floor((note.pitch - 3.0f - tone) / 12.0f);
      best = std::max(best, below);
    }
    under.push_back({note.step, std::max(note.length, stepsPerBeat), best, note.velocity, 0});
  }
  return under;
}

Take Render(const Song& song) {
  Take mix(song.Frames(), true), send(song.Frames(), true), roomSend(song.Frames(), true);
  uint32_t seed = 1;
  for (const Part& part : song.parts) {
    Take take(song.Frames(), true);
    for (const Note& note : part.notes) {
      const int start = note.step * song.stepFrames + note.nudge;
      const int gate = std::max(
          1, static_cast<int>(static_cast<float>(note.length * song.stepFrames) * part.gate));
      // The multiplier is odd, so different counts give different seeds as the product wraps at 32
      // bits. Seeds follow the order of parts and notes: a render repeats exactly, but inserting a
      // note reseeds those after it.
      Play(part.voice, note.pitch, note.velocity, start, gate, seed++ * 2654435761u, take);
    }
    for (int i = 0; i < song.Frames(); ++i) {
      mix.left[i] += take.left[i];
      mix.right[i] += take.right[i];
      send.left[i] += take.left[i] * part.echo;
      send.right[i] += take.right[i] * part.echo;
      roomSend.left[i] += take.left[i] * part.room;
      roomSend.right[i] += take.right[i] * part.room;
    }
  }
  // Echo and room come before the levels so that their tails swell and fall with the band. The
  // room is fed by the parts alone, not by the echo.
  AddEcho(song, send, mix);
  AddRoom(song.room, roomSend, mix);
  ApplyLevels(song, mix);
  Master(mix, song.loudness, song.truePeakDb);
  return mix;
}

void Master(Take& take, float loudness, float truePeakDb) {
  // A constant offset would use up headroom on one side, so it goes before the limiter sees the
  // take.
  for (std::vector<float>* channel : {&take.left, &take.right}) {
    double sum = 0;
    for (float s : *channel) sum += s;
    const float mean = static_cast<float>(sum / static_cast<double>(channel->size()));
    for (float& s : *channel) s -= mean;
  }
  SetLoudness(take, IntegratedLoudness, loudness, truePeakDb);
}

void SetLoudness(Take& take, double (*measure)(const Take&), float loudness, float truePeakDb) {
  // Every round starts again from this copy, so limiting never piles up on an already limited
  // take.
  const Take level = take;
  float gain = FromDb(loudness - static_cast<float>(measure(take)));
  float ceiling = FromDb(truePeakDb);
  // Limiting lowers the loudness a little, and a peak between samples can stand over the
  // ceiling that the samples keep: a few rounds settle on both.
  for (int round = 0; round < 16; ++round) {
    take = level;
    Scale(take, gain);
    Limit(take, ceiling);
    const float over = static_cast<float>(TruePeakDb(take)) - truePeakDb;
    const float missing = loudness - static_cast<float>(measure(take));
    if (over <= 0.0f && std::fabs(missing) < 0.1f) break;
    // Lowers the sample ceiling by the overshoot plus 0.05 dB: 0.3 dB over brings it down 0.35 dB.
    // It is never raised again.
    if (over > 0.0f) ceiling *= FromDb(-over - 0.05f);
    gain *= FromDb(missing);
  }
}

float Peak(const Take& take) {
  float peak = 0;
  for (int i = 0; i < take.frames; ++i) {
    peak = std::max({peak, std::fabs(take.left[i]), std::fabs(take.right[i])});
  }
  return peak;
}

float LoudestMoment(const Take& take) {
  const int window = kRate / 20, hop = window / 4;
  double loudest = 0;
  // A take shorter than the window still gets one pass, averaged over the full 50 ms as if silence
  // followed.
  for (int start = 0; start + window <= std::max(take.frames, window); start += hop) {
    double sum = 0;
    for (int i = start; i < std::min(start + window, take.frames); ++i) {
      sum += static_cast<double>(take.left[i]) * take.left[i] +
             static_cast<double>(take.right[i]) * take.right[i];
    }
    loudest = std::max(loudest, sum / (2.0 * window));
  }
  return static_cast<float>(std::sqrt(loudest));
}

float Rms(const Take& take) {
  double sum = 0;
  for (int i = 0; i < take.frames; ++i) {
    sum += static_cast<double>(take.left[i]) * take.left[i] +
           static_cast<double>(take.right[i]) * take.right[i];
  }
  return take.frames ? static_cast<float>(std::sqrt(sum / (2.0 * take.frames))) : 0.0f;
}

// Amplitude, not power: 20 dB is a factor of 10, and -6 dB about 0.5.
float FromDb(float db) { return std::pow(10.0f, db / 20.0f); }

}  // namespace sfx
