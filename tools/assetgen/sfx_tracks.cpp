#include "sfx_tracks.h"

#include <string>

namespace sfx {

namespace {

// The braces fill Envelope's members by position, so the parameters must keep the order in which
// the struct declares them. All four are floats, and a swapped pair would compile without a word.
Envelope Shape(float attack, float decay, float sustain, float release) {
  return {attack, decay, sustain, release};
}

Part Layer(const Voice& voice, std::vector<Note> notes, float gate = 0.9f, float echo = 0,
           float room = 0) {
  Part part;
  part.voice = voice;
  part.notes = std::move(notes);
  part.gate = gate;
  part.echo = echo;
  part.room = room;
  return part;
}

// Notes off the beat a little softer than those on it, as a player would.
std::vector<Note> Phrased(std::vector<Note> notes, int stepsPerBeat, float offBeat) {
  // Sections start on whole bars, so the remainder gives a note's place within its beat. With four
  // steps to a beat, step 8 keeps its velocity, while step 10 (10 % 4 = 2) is multiplied by
  // offBeat. The caller's own list stays as it was.
  for (Note& note : notes) {
    if (note.step % stepsPerBeat != 0) note.velocity *= offBeat;
  }
  return notes;
}

// Lets a pattern be written as one bar and a count: seven times "X..Xoo" gives 42 characters,
// seven bars of six-eight. Calls can be nested, and a count of zero gives an empty string.
std::string Repeat(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// Drums shared by the songs, tuned per song by pitch and gain.

Voice LowDrum(float gain) {
  // The punch makes the thump: a hit on E2, 82 Hz, starts 14 semitones higher at about 185 Hz and
  // falls to its pitch within a few hundredths of a second. With sustain at 0 it dies away even
  // while held.
  Voice v;
  v.wave = Wave::Triangle;
  v.envelope = Shape(0.001f, 0.16f, 0.0f, 0.12f);
  v.punch = 14;
  v.punchTime = 0.025f;
  v.gain = gain;
  return v;
}

Voice DrumSkin(float gain) {
  Voice v;
  v.wave = Wave::Noise;
  v.envelope = Shape(0.0005f, 0.025f, 0.0f, 0.04f);
  v.lowpass = 7000;
  v.gain = gain;
  return v;
}

// Only noise above 5000 Hz is kept, which leaves the range of the drums and basses free.
Voice Shaker(float gain, float pan) {
  Voice v;
  v.wave = Wave::Noise;
  v.envelope = Shape(0.002f, 0.035f, 0.0f, 0.04f);
  v.highpass = 5000;
  v.gain = gain;
  v.pan = pan;
  return v;
}

// Pitched like LowDrum but much shorter and higher. On D6, 1175 Hz, the punch of 5 semitones
// starts it near 1568 Hz, and the drop is over so fast that it is heard as a knock and not as a
// slide.
Voice BoneClack(float gain, float pan) {
  Voice v;
  v.wave = Wave::Triangle;
  v.envelope = Shape(0.0005f, 0.035f, 0.0f, 0.03f);
  v.punch = 5;
  v.punchTime = 0.006f;
  v.gain = gain;
  v.pan = pan;
  return v;
}

Voice Bass(Wave wave, float gain) {
  Voice v;
  v.wave = wave;
  v.duty = 0.5f;
  v.envelope = Shape(0.006f, 0.35f, 0.75f, 0.08f);
  v.lowpass = wave == Wave::Pulse ? 2400.0f : 0.0f;
  v.gain = gain;
  return v;
}

}  // namespace

Song TitleSong() {
  // A, then B in the relative major's colours, then A again over a second voice and busier
  // drums.
  Song song;
  song.stepFrames = 8000;  // 82.7 beats a minute
  song.stepsPerBeat = 4;
  song.stepsPerBar = 16;
  song.bars = 24;
  song.echo = {3, 0.3f, 3500};
  song.room = {1.8f, 2400, 1.2f, 0.018f};
  // A rises out of the dark, B falls back and climbs again, A again swells and sinks back
  // to where the loop began, so that its return is not heard as a step.
  song.levels = {{0, -2}, {7.75f, 0.5f}, {8, -3.5f}, {15.75f, 0}, {16, -0.5f}, {21, 1.5f},
                 {23, -1.5f}};
  const int bar = song.stepsPerBar;

  //                Dm                        Bb                    Gm
  const std::string tuneA =
      "A4:4 D5:6 E5:2 F5:4 | D5:10 C5:2 Bb4:4 | G4:4 Bb4:4 D5:4 C5:2 Bb4:2 |"
      // A                   Dm                      F
      "A4:4 C#5:4 E5:8 | F5:6 E5:2 D5:4 A4:4 | A5:8 G5:4 F5:4 |"
      // Eb                        A
      "G5:6 F5:2 Eb5:4 Bb4:4 | E5:4 C#5:4 A4:6 -:2";
  //                 Bb                F                  Gm
  const std::string tuneB =
      "D5:8 F5:4 D5:4 | C5:6 A4:2 F4:8 | G4:4 Bb4:4 D5:4 G5:4 |"
      // A                Bb                C
      "F5:4 E5:4 C#5:8 | D5:4 F5:4 Bb5:8 | A5:4 G5:4 E5:4 C5:4 |"
      // Dm                 A
      "F5:6 E5:2 D5:4 F5:4 | E5:12 -:4";
  const auto a = Melody(tuneA, bar), b = Melody(tuneB, bar, 8 * bar),
             again = Melody(tuneA, bar, 16 * bar);
  std::vector<Note> tune;
  for (const auto* section : {&a, &b, &again}) Append(tune, *section);

  const std::string bassA =
      "D2:12 A1:4 | Bb1:12 F2:4 | G1:12 D2:4 | A1:8 E2:4 C#2:4 |"
      "D2:12 A1:4 | F2:12 C2:4 | Eb2:12 Bb1:4 | A1:8 E2:4 A1:4 |";
  const std::string bassB =
      "Bb1:12 F2:4 | F1:12 C2:4 | G1:12 D2:4 | A1:8 E2:4 C#2:4 |"
      "Bb1:12 F2:4 | C2:12 G2:4 | D2:12 A1:4 | A1:8 E2:4 A1:4 |";
  // When A comes back its bass walks a beat at a time.
  const std::string bassWalking =
      "D2:4 A2:4 D3:4 A2:4 | Bb1:4 F2:4 Bb2:4 F2:4 | G1:4 D2:4 G2:4 D2:4 | A1:4 E2:4 A2:4 C#2:4 |"
      "D2:4 A2:4 D3:4 A2:4 | F2:4 C3:4 F3:4 C3:4 | Eb2:4 Bb2:4 Eb3:4 Bb2:4 | A1:4 E2:4 A2:4 E2:4 |";
  // Written where a bass belongs, played an octave up, where small speakers still carry it.
  std::vector<Note> bass = Melody(bassA + bassB + bassWalking, bar);
  for (Note& note : bass) note.pitch += 12;
  const std::string padsA =
      "D3 F3 A3 / D3 F3 Bb3 / D3 G3 Bb3 / C#3 E3 A3 /"
      "D3 F3 A3 / C3 F3 A3 / Eb3 G3 Bb3 / C#3 E3 A3";
  const std::string padsB =
      "D3 F3 Bb3 / C3 F3 A3 / D3 G3 Bb3 / C#3 E3 A3 /"
      "D3 F3 Bb3 / C3 E3 G3 / D3 F3 A3 / C#3 E3 A3";
  const auto pads = Chords(padsA + " / " + padsB + " / " + padsA);
  const std::string spreadA =
      "D3 A3 D4 F4 / Bb2 F3 Bb3 D4 / G2 D3 G3 Bb3 / A2 E3 A3 C#4 /"
      "D3 A3 D4 F4 / F2 C3 F3 A3 / Eb3 Bb3 Eb4 G4 / A2 E3 A3 C#4";
  const std::string spreadB =
      "Bb2 F3 Bb3 D4 / F2 C3 F3 A3 / G2 D3 G3 Bb3 / A2 E3 A3 C#4 /"
      "Bb2 F3 Bb3 D4 / C3 G3 C4 E4 / D3 A3 D4 F4 / A2 E3 A3 C#4";

  Voice lead;
  lead.wave = Wave::Pulse;
  lead.duty = 0.125f;
  lead.dutyDrift = 0.03f;
  lead.envelope = Shape(0.03f, 0.5f, 0.65f, 0.35f);
  lead.vibrato = 0.18f;
  lead.vibratoRate = 4.6f;
  lead.vibratoDelay = 0.3f;
  lead.lowpass = 0;
  lead.gain = 0.3f;
  lead.pan = 0.12f;
  song.parts.push_back(Layer(lead, Phrased(tune, 4, 0.85f), 0.92f, 0.3f, 0.35f));

  // The second voice only when A comes back.
  Voice counter;
  counter.wave = Wave::Triangle;
  counter.envelope = Shape(0.04f, 0.6f, 0.6f, 0.4f);
  counter.vibrato = 0.12f;
  counter.vibratoRate = 4.1f;
  counter.gain = 0.2f;
  counter.pan = -0.55f;
  song.parts.push_back(
      Layer(counter, Beneath(again, Chords(padsA), bar, 4, 16 * bar), 0.9f, 0.2f, 0.5f));

  // Glass bells struck now and then, high over the lead's low notes, left to ring.
  Voice glass;
  glass.wave = Wave::Sine;
  glass.envelope = Shape(0.002f, 0.9f, 0.0f, 0.9f);
  glass.gain = 0.2f;
  glass.pan = -0.6f;
  std::vector<Note> chimes = Arpeggio(Chords(spreadA), "0..2..4.....3...");
  Append(chimes, Arpeggio(Chords(spreadB), "0.......2...4...", 8 * bar));
  Append(chimes, Arpeggio(Chords(spreadA), "0..2..4.3..1..5.", 16 * bar));
  for (Note& note : chimes) note.pitch += 12;
  song.parts.push_back(Layer(glass, Phrased(chimes, 4, 0.8f), 0.8f, 0.35f, 0.6f));
  // Their shimmer, a pulse an octave over them, heard only as the bells' edge.
  Voice edge = glass;
  edge.wave = Wave::Pulse;
  edge.duty = 0.125f;
  edge.envelope = Shape(0.001f, 0.12f, 0.0f, 0.2f);
  edge.lowpass = 15000;
  edge.gain = 0.09f;
  edge.pan = 0.5f;
  std::vector<Note> edges = chimes;
  for (Note& note : edges) note.pitch += 12;
  song.parts.push_back(Layer(edge, Phrased(edges, 4, 0.8f), 0.5f, 0.2f, 0.6f));

  Voice pad;
  pad.wave = Wave::Pulse;
  pad.duty = 0.25f;
  pad.envelope = Shape(0.9f, 1.5f, 0.8f, 1.1f);
  pad.lowpass = 5000;
  pad.vibrato = 0.06f;
  pad.vibratoRate = 0.7f;
  pad.vibratoDelay = 0;
  pad.gain = 0.045f;
  pad.pan = 0.6f;
  song.parts.push_back(Layer(pad, Held(pads, bar), 1.0f, 0.1f, 0.6f));
  // The same chords bowed on the other side, slower to swell and wavering apart.
  Voice bowed = pad;
  bowed.wave = Wave::Triangle;
  bowed.envelope = Shape(1.4f, 2.0f, 0.8f, 1.3f);
  bowed.vibratoRate = 0.45f;
  bowed.gain = 0.07f;
  bowed.pan = -0.65f;
  song.parts.push_back(Layer(bowed, Held(pads, bar), 1.0f, 0.1f, 0.6f));

  song.parts.push_back(Layer(Bass(Wave::Triangle, 0.12f), bass, 0.95f, 0, 0.15f));
  song.parts.push_back(Layer(Bass(Wave::Pulse, 0.1f), bass, 0.95f, 0, 0.15f));

  // A: a slow heartbeat; B: lighter, the low drum only every other bar; A again: fuller,
  // with a roll into each half.
  const std::string drum = Repeat("X.....x...o.....", 7) + "X.....x...x.o.o." +
                           Repeat("X...............x.......o.......", 4) +
                           Repeat("X.....x...o.x...", 3) + "X.....x...xoxoxo" +
                           Repeat("X.....x...o.x...", 3) + "X.....x.o.x.XoXo";
  song.parts.push_back(Layer(LowDrum(0.4f), Beat(drum, ParsePitch("E2")), 0.3f, 0.1f, 0.3f));
  song.parts.push_back(Layer(DrumSkin(0.4f), Beat(drum, 127), 0.3f, 0, 0.3f));
  const std::string clacks = Repeat("........x.......", 7) + "........x..o...." +
                             Repeat("....x.......x...", 8) +
                             Repeat("........x.....o.", 7) + "........x..o.ooo";
  song.parts.push_back(
      Layer(BoneClack(0.45f, 0.45f), Beat(clacks, ParsePitch("D6")), 0.2f, 0.45f, 0.5f));
  // A rattle of dry bones now and then, never a steady pulse.
  const std::string rattle = Repeat("..............o.", 8) + Repeat("................", 8) +
                             Repeat("......o.......o.", 7) + "......o...o.o.o.";
  song.parts.push_back(Layer(Shaker(0.45f, -0.5f), Beat(rattle, 127), 0.2f, 0, 0.5f));
  return song;
}

Song TavernSong() {
  // A and B in G major, each played twice with a different close; C turns to E minor with
  // the drums at half time; then A and its second close once more, the drums at their
  // fullest.
  Song song;
  song.stepFrames = 7350;  // an eighth; a bar of six-eight lasts exactly a second
  song.stepsPerBeat = 3;
  song.stepsPerBar = 6;
  song.bars = 64;
  song.echo = {1.5f, 0.18f, 5000};
  song.room = {1.3f, 3200, 1.0f, 0.012f};
  // The band warms up through A and B; C drops back and builds again into the return, the
  // fullest of all, which settles back to the loop's start: the game may be played for
  // many turns of it, and its return must not be heard as a step.
  // The first eight bars play without the tambourine, a little louder for it.
  song.levels = {{0, 0.6f}, {7.75f, 0.6f}, {8, -0.4f}, {15.75f, 0.5f}, {16, -1.5f},
                 {31.75f, 0.5f}, {32, -4.5f}, {47, -1.5f}, {48, 0}, {60, 1}, {63, 0.3f}};
  const int bar = song.stepsPerBar;

  const std::string aOpening =
      "G4:1 B4:1 D5:1 G5:2 D5:1 | E5:1 G5:1 E5:1 C5:2 E5:1 | D5:1 B4:1 G4:1 B4:1 D5:1 G5:1 |"
      "F#5:2 E5:1 D5:1 C5:1 A4:1 | G4:1 B4:1 D5:1 G5:2 A5:1 | B5:1 A5:1 G5:1 E5:2 G5:1 |";
  const std::string bOpening =
      "E5:1 F#5:1 G5:1 B5:2 G5:1 | A5:1 G5:1 E5:1 C5:2 E5:1 | D5:1 G5:1 D5:1 B4:2 D5:1 |"
      "A4:1 D5:1 F#5:1 A5:2 F#5:1 | G5:1 F#5:1 E5:1 B4:2 E5:1 | G5:1 E5:1 C5:1 E5:2 G5:1 |";
  const auto a = Melody(aOpening + "F#5:1 E5:1 D5:1 A4:1 B4:1 C5:1 | B4:1 G4:1 F#4:1 G4:3", bar);
  const auto a2 = Melody(aOpening + "F#5:2 A5:1 F#5:1 E5:1 D5:1 | G5:3 -:2 D5:1", bar, 8 * bar);
  const auto b =
      Melody(bOpening + "F#5:1 E5:1 D5:1 A5:1 G5:1 F#5:1 | G5:3 -:2 D5:1", bar, 16 * bar);
  const auto b2 = Melody(bOpening + "A5:1 F#5:1 D5:1 E5:1 F#5:1 A5:1 | G5:2 F#5:1 G5:1 D5:1 B4:1",
                         bar, 24 * bar);

  const std::string cFirst =
      "E5:2 F#5:1 G5:2 E5:1 | A5:3 G5:2 E5:1 | F#5:2 D5:1 A4:2 D5:1 | G5:3 B4:3 |"
      "C5:2 E5:1 G5:2 E5:1 | A5:2 G5:1 F#5:1 E5:1 C5:1 | B4:2 D#5:1 F#5:2 A5:1 | G5:3 E5:3 |";
  const std::string cSecond =
      "B5:2 A5:1 G5:2 E5:1 | A5:2 G5:1 E5:2 C5:1 | D5:2 F#5:1 A5:2 F#5:1 |"
      "G5:2 F#5:1 G5:1 B5:1 G5:1 | E5:2 G5:1 C6:2 B5:1 | A5:1 G5:1 F#5:1 E5:1 C5:1 A4:1 |"
      "B4:1 D#5:1 F#5:1 B5:2 A5:1 | A5:2 G5:1 F#5:3";
  const auto c = Melody(cFirst + cSecond, bar, 32 * bar);
  // Coming home the fiddle plays the opening's chords with leaps of its own.
  const std::string homeOpening =
      "D5:2 G5:1 B5:2 G5:1 | C5:2 E5:1 G5:2 C6:1 | B5:1 A5:1 G5:1 D5:2 B4:1 |"
      "A4:2 D5:1 F#5:2 D5:1 | G5:2 B5:1 D6:2 B5:1 | E5:2 G5:1 B5:2 E5:1 |";
  const auto a3 = Melody(homeOpening + "F#5:1 E5:1 D5:1 A4:1 B4:1 C5:1 | B4:1 G4:1 F#4:1 G4:3",
                         bar, 48 * bar);
  const auto a4 = Melody(homeOpening + "F#5:2 A5:1 F#5:1 E5:1 D5:1 | G5:3 -:2 D5:1", bar, 56 * bar);

  std::vector<Note> tune;
  for (const auto* section : {&a, &a2, &b, &b2, &c, &a3, &a4}) Append(tune, *section);

  const std::string aChords =
      "G3 B3 D4 / G3 C4 E4 / G3 B3 D4 / F#3 A3 D4 / G3 B3 D4 / G3 B3 E4 / F#3 A3 D4 / G3 B3 D4";
  const std::string bChords =
      "G3 B3 E4 / G3 C4 E4 / G3 B3 D4 / F#3 A3 D4 / G3 B3 E4 / G3 C4 E4 / F#3 A3 D4 / G3 B3 D4";
  const std::string cChords =
      "E3 G3 B3 / A3 C4 E4 / F#3 A3 D4 / G3 B3 D4 / G3 C4 E4 / A3 C4 E4 / F#3 B3 D#4 / G3 B3 E4";
  const std::string cTurn =
      "E3 G3 B3 / A3 C4 E4 / F#3 A3 D4 / G3 B3 D4 / G3 C4 E4 / A3 C4 E4 / F#3 B3 D#4 / F#3 A3 D4";
  const auto chords = Chords(aChords + " / " + aChords + " / " + bChords + " / " + bChords +
                             " / " + cChords + " / " + cTurn + " / " + aChords + " / " + aChords);
  std::vector<Note> harmony;
  Append(harmony, Beneath(a2, chords, bar, 3));
  Append(harmony, Beneath(b2, chords, bar, 3));
  Append(harmony, Beneath(c, chords, bar, 3));
  Append(harmony, Beneath(a3, chords, bar, 3));
  Append(harmony, Beneath(a4, chords, bar, 3));

  const std::string aBass =
      "G2:3 D3:3 | C3:3 G2:3 | G2:3 B2:3 | D3:3 A2:3 | G2:3 D3:3 | E2:3 B2:3 | D3:3 F#2:3 | G2:3 D2:3 |";
  const std::string bBass =
      "E2:3 B2:3 | C3:3 G2:3 | G2:3 D3:3 | D3:3 A2:3 | E2:3 B2:3 | C3:3 G2:3 | D3:3 A2:3 |";
  const std::string cBass =
      "E2:3 B2:3 | A2:3 E2:3 | D3:3 A2:3 | G2:3 D3:3 | C3:3 G2:3 | A2:3 E2:3 | B2:3 F#2:3 | E2:3 B2:3 |"
      "E2:3 B2:3 | A2:3 E2:3 | D3:3 A2:3 | G2:3 D3:3 | C3:3 G2:3 | A2:3 E2:3 | B2:3 F#2:3 | D3:3 A2:1 B2:1 C3:1 |";
  // The second time through, the bass runs in eighths.
  const std::string aRunning =
      "G2:2 B2:1 D3:2 B2:1 | C3:2 E3:1 G3:2 E3:1 | G2:2 B2:1 D3:2 G2:1 | D3:2 F#3:1 A2:2 F#2:1 |"
      "G2:2 B2:1 D3:2 B2:1 | E2:2 G2:1 B2:2 G2:1 | D3:2 C3:1 A2:2 F#2:1 | G2:3 D2:3 |";
  const std::string bRunning =
      "E2:2 G2:1 B2:2 G2:1 | C3:2 E3:1 G2:2 E2:1 | G2:2 B2:1 D3:2 B2:1 | D3:2 F#2:1 A2:2 D3:1 |"
      "E2:2 B2:1 E3:2 B2:1 | C3:2 G2:1 E2:2 G2:1 | D3:2 A2:1 F#2:2 A2:1 |";
  // Coming home, it leaps in octaves, then holds each root for the bar.
  const std::string aLeaping =
      "G2:1 G3:1 D3:1 G2:1 G3:1 D3:1 | C3:1 C4:1 G3:1 C3:1 C4:1 G3:1 | G2:1 G3:1 D3:1 B2:1 D3:1 G3:1 |"
      "D3:1 D4:1 A3:1 D3:1 F#3:1 A3:1 | G2:1 G3:1 D3:1 G2:1 G3:1 D3:1 | E2:1 E3:1 B2:1 E2:1 G2:1 B2:1 |"
      "D3:1 D4:1 A3:1 F#3:1 D3:1 A2:1 | G2:1 G3:1 D3:1 G2:3 |";
  const std::string aHeld =
      "G2:5 D2:1 | C3:5 G2:1 | G2:5 B2:1 | D3:5 A2:1 | G2:5 D3:1 | E2:5 B2:1 | D3:5 F#2:1 |"
      "G2:3 D2:1 E2:1 F#2:1 |";
  const auto bass = Melody(aBass + aRunning + bBass + "G2:3 D3:3 |" + bRunning +
                               "G2:3 D2:1 E2:1 F#2:1 |" + cBass + aLeaping + aHeld,
                           bar);

  Voice fiddle;
  fiddle.wave = Wave::Pulse;
  fiddle.duty = 0.16f;
  fiddle.envelope = Shape(0.006f, 0.14f, 0.6f, 0.07f);
  fiddle.vibrato = 0.12f;
  fiddle.vibratoRate = 6;
  fiddle.vibratoDelay = 0.15f;
  fiddle.lowpass = 0;
  fiddle.gain = 0.3f;
  fiddle.pan = 0.25f;
  song.parts.push_back(Layer(fiddle, Phrased(tune, 3, 0.8f), 0.85f, 0.1f, 0.4f));

  Voice second = fiddle;
  second.duty = 0.25f;
  second.lowpass = 7000;
  second.gain = 0.15f;
  second.pan = -0.7f;
  song.parts.push_back(Layer(second, harmony, 0.8f, 0.1f, 0.5f));

  Voice lute;
  lute.wave = Wave::Pulse;
  lute.duty = 0.2f;
  lute.envelope = Shape(0.002f, 0.09f, 0.0f, 0.08f);
  lute.lowpass = 7000;
  lute.gain = 0.17f;
  lute.pan = -0.7f;
  // The lute's stroke changes with each eight bars, and C has two of its own.
  const char* const stroke[] = {"..x..x", "x.xx..", "..x..x", "x..x.x",
                                "x..o..", "x..o..", "x.xo.x", ".ox.ox"};
  std::vector<Note> strokes;
  for (int section = 0; section < 8; ++section) {
    const std::vector<Chord> eight(chords.begin() + 8 * section, chords.begin() + 8 * section + 8);
    Append(strokes, Strum(eight, stroke[section], 8 * section * bar));
  }
  song.parts.push_back(Layer(lute, strokes, 0.6f, 0, 0.5f));

  Voice harp;
  harp.wave = Wave::Triangle;
  harp.envelope = Shape(0.002f, 0.12f, 0.0f, 0.15f);
  harp.gain = 0.17f;
  harp.pan = 0.75f;
  std::vector<Note> harpNotes = Arpeggio(Chords(bChords), "345654", 16 * bar);
  Append(harpNotes, Arpeggio(Chords(bChords), "5.3.1.", 24 * bar));
  Append(harpNotes, Arpeggio(Chords(cChords + " / " + cTurn), "0.2.4.", 32 * bar));
  song.parts.push_back(Layer(harp, harpNotes, 0.9f, 0.2f, 0.45f));

  song.parts.push_back(Layer(Bass(Wave::Triangle, 0.14f), bass, 0.7f, 0, 0.1f));
  song.parts.push_back(Layer(Bass(Wave::Pulse, 0.09f), bass, 0.7f, 0, 0.1f));

  // A and B: the jig's own stamp; C: half time, a knock on the off beat; the return: fuller,
  // with rolls.
  const std::string drum = Repeat("X.oX.o", 7) + "X.oXoo" +              // A
                           Repeat("X.oX.oX..X.o", 3) + "X.oX.oXoXoXo" +  // A again
                           Repeat("X..Xoo", 7) + "X.oXXX" +              // B
                           Repeat("X.oX..X.oXo.", 3) + "X.oX.oX.XoXo" +  // B again
                           Repeat(Repeat("X.....", 3) + "X..o..", 4) +   // C
                           Repeat("XooX.o", 7) + "XoXoXo" + Repeat("X.oXoo", 7) + "X.oXXX";
  song.parts.push_back(Layer(LowDrum(0.25f), Beat(drum, ParsePitch("G2")), 0.25f, 0, 0.2f));
  song.parts.push_back(Layer(DrumSkin(0.5f), Beat(drum, 127), 0.25f, 0, 0.25f));
  const std::string knocks = Repeat("......", 32) + Repeat("...x..", 15) + "...xoo" + Repeat("......", 16);
  song.parts.push_back(
      Layer(BoneClack(0.4f, -0.45f), Beat(knocks, ParsePitch("A5")), 0.2f, 0.3f, 0.4f));
  // A tambourine: silent the first time through A, on the beat's last eighth the second,
  // shaken through B, resting in C, ringing on every beat coming home.
  const std::string shaker = Repeat("......", 8) + Repeat("..x..x", 8) + Repeat(".ox.ox", 16) +
                             Repeat("......", 16) + Repeat("x.ox.o", 15) + "x.oxxx";
  song.parts.push_back(Layer(Shaker(0.9f, 0.5f), Beat(shaker, 127), 0.35f, 0, 0.3f));
  return song;
}

Song EndSong() {
  // A in F major, B leaning on D minor, then A again with a second voice and the brushes
  // moving.
  Song song;
  song.stepFrames = 7500;  // 88.2 beats a minute
  song.stepsPerBeat = 4;
  song.stepsPerBar = 16;
  song.bars = 24;
  song.echo = {6, 0.3f, 4000};
  song.room = {2.0f, 2800, 1.3f, 0.02f};
  // A grows, B settles back and lifts, A again opens out and settles to the loop's start.
  song.levels = {{0, -2}, {7.75f, 0.5f}, {8, -3}, {15.75f, -0.5f}, {16, -1}, {21, 1.5f},
                 {23, -1.5f}};
  const int bar = song.stepsPerBar;

  //                F                 Am                Bb
  const std::string tuneA =
      "A4:4 C5:4 F5:8 | E5:6 D5:2 C5:8 | D5:4 C5:4 Bb4:4 D5:4 |"
      // C               F                      Dm
      "C5:6 D5:2 E5:8 | F5:6 E5:2 F5:4 A5:4 | A5:8 G5:4 F5:4 |"
      // Bb                      C
      "D5:6 C5:2 Bb4:4 D5:4 | C5:8 -:4 E4:2 G4:2 |";
  //                 Dm               Bb                F
  const std::string tuneB =
      "F5:8 E5:4 D5:4 | D5:6 C5:2 Bb4:8 | A4:4 C5:4 F5:4 A5:4 |"
      // C          Dm                     Gm
      "G5:12 -:4 | A5:6 G5:2 F5:4 D5:4 | D5:4 G5:4 Bb5:8 |"
      // Bb                    C
      "A5:6 G5:2 F5:4 D5:4 | E5:8 G5:4 -:4 |";
  const auto again = Melody(tuneA, bar, 16 * bar);
  const auto tune = Melody(tuneA + tuneB + tuneA, bar);
  const std::string bassA =
      "F2:8 C3:8 | A2:8 E2:8 | Bb2:8 F2:8 | C3:8 G2:8 |"
      "F2:8 C3:8 | D3:8 A2:8 | Bb2:8 F2:8 | C3:8 G2:4 E2:4 |";
  const std::string bassB =
      "D2:8 A2:8 | Bb1:8 F2:8 | F2:8 C3:8 | C2:8 G2:8 |"
      "D2:8 A2:8 | G2:8 D3:8 | Bb1:8 F2:8 | C2:8 G2:4 E2:4 |";
  const std::string bassMoving =
      "F2:4 C3:4 A2:4 C3:4 | A2:4 E3:4 C3:4 E3:4 | Bb2:4 F3:4 D3:4 F3:4 | C3:4 G3:4 E3:4 G3:4 |"
      "F2:4 C3:4 A2:4 C3:4 | D3:4 A3:4 F3:4 A3:4 | Bb2:4 F3:4 D3:4 F3:4 | C3:4 G2:4 E2:4 C2:4 |";
  const auto bass = Melody(bassA + bassB + bassMoving, bar);
  const std::string harpA =
      "F3 A3 C4 / A3 C4 E4 / Bb2 F3 D4 / C3 G3 E4 /"
      "F3 A3 C4 / D3 A3 F4 / Bb2 F3 D4 / C3 G3 E4";
  const std::string harpB =
      "D3 A3 F4 / Bb2 F3 D4 / F3 A3 C4 / C3 G3 E4 /"
      "D3 A3 F4 / G2 D3 Bb3 / Bb2 F3 D4 / C3 G3 E4";
  const std::string padsA =
      "F3 A3 C4 / E3 A3 C4 / F3 Bb3 D4 / E3 G3 C4 /"
      "F3 A3 C4 / F3 A3 D4 / F3 Bb3 D4 / E3 G3 Bb3";
  const std::string padsB =
      "D3 F3 A3 / D3 F3 Bb3 / F3 A3 C4 / E3 G3 C4 /"
      "D3 F3 A3 / D3 G3 Bb3 / D3 F3 Bb3 / E3 G3 Bb3";
  const auto pads = Chords(padsA + " / " + padsB + " / " + padsA);

  // The flute: a round tone with a little of a triangle's edge, and the breath across its
  // mouth at each note's start, well over everything else.
  Voice flute;
  flute.wave = Wave::Sine;
  flute.envelope = Shape(0.05f, 0.6f, 0.75f, 0.45f);
  flute.vibrato = 0.2f;
  flute.vibratoRate = 4.8f;
  flute.vibratoDelay = 0.35f;
  flute.gain = 0.28f;
  flute.pan = 0.2f;
  // Written an octave low, played in the flute's clear upper register.
  std::vector<Note> high = Phrased(tune, 4, 0.85f);
  for (Note& note : high) note.pitch += 12;
  song.parts.push_back(Layer(flute, high, 0.93f, 0.25f, 0.5f));

  Voice edge = flute;
  edge.wave = Wave::Pulse;
  edge.duty = 0.125f;
  edge.lowpass = 0;
  edge.gain = 0.15f;
  edge.pan = -0.2f;
  song.parts.push_back(Layer(edge, high, 0.93f, 0.25f, 0.35f));

  Voice breath;
  breath.wave = Wave::Noise;
  breath.envelope = Shape(0.004f, 0.045f, 0.0f, 0.05f);
  breath.highpass = 6000;
  breath.lowpass = 14000;
  breath.gain = 0.45f;
  breath.pan = 0.3f;
  std::vector<Note> breaths = Phrased(tune, 4, 0.85f);
  for (Note& note : breaths) note.pitch = 127;  // a noise's pitch is how fast it changes
  song.parts.push_back(Layer(breath, breaths, 0.93f, 0, 0.3f));

  Voice harp;
  harp.wave = Wave::Pulse;
  harp.duty = 0.125f;
  harp.envelope = Shape(0.002f, 0.28f, 0.0f, 0.3f);
  harp.lowpass = 0;
  harp.gain = 0.15f;
  harp.pan = -0.65f;
  std::vector<Note> harpNotes = Arpeggio(Chords(harpA), "0.1.2.3.4.3.2.1.");
  Append(harpNotes, Arpeggio(Chords(harpB), "0...2.1.4...3.2.", 8 * bar));
  Append(harpNotes, Arpeggio(Chords(harpA), "0.1.2.3.4.3.2.1.", 16 * bar));
  for (Note& note : harpNotes) note.pitch += 12;  // above the flute's low notes, clear of the bass
  song.parts.push_back(Layer(harp, Phrased(harpNotes, 4, 0.8f), 1.0f, 0.2f, 0.5f));

  Voice counter;
  counter.wave = Wave::Triangle;
  counter.envelope = Shape(0.05f, 0.6f, 0.7f, 0.4f);
  counter.gain = 0.11f;
  counter.pan = 0.6f;
  song.parts.push_back(
      Layer(counter, Beneath(again, Chords(padsA), bar, 4, 16 * bar), 0.9f, 0.2f, 0.5f));

  Voice pad;
  pad.wave = Wave::Triangle;
  pad.envelope = Shape(1.0f, 2.0f, 0.8f, 1.4f);
  pad.gain = 0.04f;
  pad.pan = 0.65f;
  song.parts.push_back(Layer(pad, Held(pads, bar), 1.0f, 0, 0.6f));

  song.parts.push_back(Layer(Bass(Wave::Triangle, 0.1f), bass, 0.95f, 0, 0.15f));
  song.parts.push_back(Layer(Bass(Wave::Pulse, 0.08f), bass, 0.95f, 0, 0.15f));

  const std::string drum = Repeat("X.......o.......", 8) + Repeat("X...............", 7) +
                           "X.......o...o.o." + Repeat("X.......o.....o.", 7) + "X.......o.o.o.o.";
  song.parts.push_back(Layer(LowDrum(0.2f), Beat(drum, ParsePitch("F2")), 0.3f, 0, 0.3f));
  Voice brush = Shaker(0.8f, -0.5f);
  brush.highpass = 1500;
  brush.lowpass = 5000;
  brush.envelope = Shape(0.01f, 0.08f, 0.0f, 0.08f);
  const std::string brushes = Repeat("....x.......x..o", 8) + Repeat("........x.......", 8) +
                              Repeat("..o.x...o...x.oo", 8);
  song.parts.push_back(Layer(brush, Beat(brushes, 127), 0.3f, 0, 0.4f));
  return song;
}

}  // namespace sfx
