// Runs the headless game on a script and reads its trace back.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct TraceLine {
  int64_t frame = 0;
  std::string word;
  std::vector<std::string> fields;
  std::string text;  // the whole line
};

struct GameRun {
  int status = -1;
  std::string out, err;
  std::vector<TraceLine> lines;

  // The state fields printed in a frame (empty when that frame printed none).
  std::map<std::string, int64_t> State(int64_t frame) const;
  // The state of the last frame that printed one.
  std::map<std::string, int64_t> LastState() const;
  std::vector<TraceLine> Lines(int64_t frame) const;
  std::vector<TraceLine> Words(const std::string& word) const;
  // Lines "FRAME word fields..." as text, in order, for one word across the run.
  std::vector<std::string> Texts(const std::string& word) const;
  int64_t LastFrame() const;
};

// Runs build/bin/quendrel-headless with the script on standard input.
GameRun RunGame(const std::string& script, const std::vector<std::string>& args = {});

// Script fragments.
std::string Frames(int n);
std::string Press(const std::string& key, int frames = 1);

// The x positions at which a skull is last drawn for landings in cups 0 to 3.
int CupOfLandingX(int x);
