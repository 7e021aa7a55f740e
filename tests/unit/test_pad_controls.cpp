// A controller's controls as key messages: one press however many controls stand for a key,
// the stick's two limits, and what a controller pulled out leaves held.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pad_controls.h"
#include "platform.h"

namespace {

// Every test shares this list and reads it through Take, so lines one test leaves unread would
// turn up in the next test's first check.
std::vector<std::string> sent;

void Record(const WindowMessage& m) {
  // A message of another kind becomes "? " and a repeat gains a suffix; no expected line has
  // either, so both fail the comparison.
  sent.push_back((m.kind == WindowMessage::keyDown ? "down " : m.kind == WindowMessage::keyUp ? "up " : "? ") +
                 std::to_string(m.key) + (m.repeat ? " repeat" : ""));
}

std::vector<std::string> Take() {
  std::vector<std::string> out;
  // The swap leaves sent empty, so each check sees just the messages since the previous Take.
  out.swap(sent);
  return out;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(PadControls, EachButtonStandsForItsKey) {
  struct Case {
    PadControl control;
    int key;
  } cases[] = {{PadControl::a, keySpace}, {PadControl::start, keySpace}, {PadControl::b, keyEsc},
               {PadControl::back, keyEsc}, {PadControl::y, keyF1}, {PadControl::left, keyLeft},
               {PadControl::right, keyRight}};
  for (const Case& c : cases) {
    // A fresh PadKeys for each case, so nothing held in one case can swallow the press of the
    // next.
    PadKeys pad;
    pad.Control(c.control, true, Record);
    pad.Control(c.control, true, Record);  // SDL says it again: still one press
    pad.Control(c.control, false, Record);
    const std::string key = std::to_string(c.key);
    EXPECT_EQ(Take(), (Lines{"down " + key, "up " + key})) << static_cast<int>(c.control);
  }
  PadKeys pad;
  pad.Control(PadControl::x, true, Record);
  pad.Control(PadControl::x, false, Record);
  EXPECT_EQ(Take(), Lines{}) << "X stands for no key";
}

TEST(PadControls, TwoControlsOfOneKeyMakeOnePress) {
  PadKeys pad;
  pad.Control(PadControl::a, true, Record);
  pad.Control(PadControl::start, true, Record);
  pad.Control(PadControl::a, false, Record);
  EXPECT_EQ(Take(), Lines{"down 32"}) << "Start still holds Space";
  pad.Control(PadControl::start, false, Record);
  EXPECT_EQ(Take(), Lines{"up 32"});

  pad.Control(PadControl::left, true, Record);
  // The stick joins a Left already held by the d-pad, so neither this move nor the d-pad's release
  // below sends anything; the up comes when the stick is back at 0.
  pad.StickAcross(-30000, Record);
  pad.Control(PadControl::left, false, Record);
  pad.StickAcross(0, Record);
  EXPECT_EQ(Take(), (Lines{"down 37", "up 37"})) << "the d-pad and the stick together";
}

TEST(PadControls, TheStickHoldsPastHalfAndLetsGoUnderAQuarter) {
  struct Step {
    int value;
    Lines sent;
  } steps[] = {
      {8000, {}},           {16383, {}},        {16384, {"down 39"}}, {12000, {}},
      {8192, {}},           {8191, {"up 39"}},  {12000, {}},          {32767, {"down 39"}},
      // Straight across to the other side: Right goes up and Left down in one move.
      {-32768, {"up 39", "down 37"}},           {-8192, {}},          {-8191, {"up 37"}},
      {-16384, {"down 37"}}, {0, {"up 37"}},
  };
  // One PadKeys runs through all the steps, since the answer depends on what is already held:
  // 12000 keeps Right down after 16384, but does not press it after 8191.
  PadKeys pad;
  for (const Step& s : steps) {
    pad.StickAcross(s.value, Record);
    EXPECT_EQ(Take(), s.sent) << "stick at " << s.value;
  }
}

TEST(PadControls, AControllerPulledOutLetsGoOfWhatItHeld) {
  PadKeys pad;
  pad.Control(PadControl::right, true, Record);
  pad.StickAcross(20000, Record);
  pad.Control(PadControl::b, true, Record);
  pad.Control(PadControl::x, true, Record);
  // Discards the presses, so that the next Take holds releases alone.
  Take();
  pad.LetGoOfAll(Record);
  Lines released = Take();
  // Sorted because the order of the releases is not checked. Right, held by both d-pad and stick,
  // must still go up just once.
  std::sort(released.begin(), released.end());
  EXPECT_EQ(released, (Lines{"up 27", "up 39"}));
  pad.LetGoOfAll(Record);
  EXPECT_EQ(Take(), Lines{}) << "nothing is let go of twice";
  // Had the hold of the d-pad or the stick outlived LetGoOfAll, this press would send nothing.
  pad.Control(PadControl::right, true, Record);
  EXPECT_EQ(Take(), Lines{"down 39"}) << "a control pressed again counts again";
}
