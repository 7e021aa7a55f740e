// Key hits, held keys and flushes; the event queue and its limit; suspension.
#include <gtest/gtest.h>

#include "event_queue.h"
#include "keyboard.h"
#include "messages.h"
#include "platform.h"

// Feeds key presses, event ids and window messages straight into the input classes and reads back
// what they recorded. A Keyboard keeps a count of hits for a key, which TakeHits empties, and
// apart from it whether the key is held. An EventQueue hands ids back in the order they were
// added. MessageState joins the two: one TakeIn call can change the keys, queue an event and set
// the suspended or closeRequested flag.
TEST(Keyboard, CountsPressesNotRepeatsAndAHeldKeyOnce) {
  Keyboard keys;
  keys.KeyDown(keySpace, false);
  keys.KeyDown(keySpace, true);   // auto-repeat
  keys.KeyDown(keySpace, false);  // still held: the key-up never came
  EXPECT_EQ(keys.TakeHits(keySpace), 1);
  EXPECT_EQ(keys.TakeHits(keySpace), 0) << "reading a key uses its hits up";

  // Taking the hits did not release the key. Without this key-up the next press would still count
  // as held, and the total below would be 1.
  keys.KeyUp(keySpace);
  keys.KeyDown(keySpace, false);
  keys.KeyUp(keySpace);
  keys.KeyDown(keySpace, false);
  EXPECT_EQ(keys.TakeHits(keySpace), 2);
}

TEST(Keyboard, KeysCountApart) {
  Keyboard keys;
  keys.KeyDown(keyLeft, false);
  keys.KeyDown(keyRight, false);
  keys.KeyUp(keyLeft);
  keys.KeyDown(keyLeft, false);
  EXPECT_EQ(keys.TakeHits(keyRight), 1);
  EXPECT_EQ(keys.TakeHits(keyLeft), 2);
  EXPECT_EQ(keys.TakeHits(keyEnter), 0);
}

TEST(Keyboard, FlushClearsHitsAndHeldStateSoAHeldKeySendsNoMorePresses) {
  Keyboard keys;
  keys.KeyDown(keySpace, false);
  keys.Flush();
  EXPECT_EQ(keys.TakeHits(keySpace), 0);
  EXPECT_FALSE(keys.Held(keySpace));
  // The flush has cleared the held state, so the repeat flag alone must keep this press from
  // counting.
  keys.KeyDown(keySpace, true);  // the keyboard repeats the held key
  EXPECT_EQ(keys.TakeHits(keySpace), 0);
  keys.KeyDown(keySpace, false);  // a fresh press after the flush counts again
  EXPECT_EQ(keys.TakeHits(keySpace), 1);
}

TEST(Keyboard, CodesOutsideTheTableAreIgnored) {
  Keyboard keys;
  // 0 and 256 lie just outside the accepted codes, so both bounds are tried; 0 is refused although
  // it could index a table.
  for (int key : {0, -1, 256, 100000}) {
    keys.KeyDown(key, false);
    EXPECT_EQ(keys.TakeHits(key), 0);
    EXPECT_FALSE(keys.Held(key));
  }
}

TEST(EventQueue, KeepsOrderAndDropsNewEventsWhileFull) {
  EventQueue queue;
  for (size_t i = 0; i < EventQueue::capacity; ++i) EXPECT_TRUE(queue.Add(eventMouseMove));
  // A different id from the ones queued, so the loop below would notice if it had replaced one of
  // them.
  EXPECT_FALSE(queue.Add(eventMouseEnter)) << "the 257th event must be dropped";
  EXPECT_EQ(queue.Size(), EventQueue::capacity);
  for (size_t i = 0; i < EventQueue::capacity; ++i) ASSERT_EQ(queue.Take(), eventMouseMove);
  EXPECT_EQ(queue.Take(), eventNone);

  // Wraps round its storage in order.
  for (int round = 0; round < 3; ++round) {
    // At most 200 ids wait at once, so none is dropped, yet 600 pass through room for 256 and must
    // cross the end of the storage.
    for (int id = 1; id <= 200; ++id) queue.Add(id);
    for (int id = 1; id <= 200; ++id) ASSERT_EQ(queue.Take(), id);
  }
  EXPECT_TRUE(queue.Empty());
}

TEST(Messages, EachMessageQueuesItsEvent) {
  struct Case {
    WindowMessage message;
    int event;
  } cases[] = {
      {{WindowMessage::keyDown, keySpace}, eventKeyDown},
      {{WindowMessage::keyDown, keySpace, true}, eventNone},  // repeats add no event
      {{WindowMessage::keyUp, keySpace}, eventKeyUp},
      {{WindowMessage::keyChar, 'a'}, eventKeyChar},
      {{WindowMessage::mouseMove}, eventMouseMove},
      {{WindowMessage::mouseEnter}, eventMouseEnter},
      {{WindowMessage::mouseLeave}, eventMouseLeave},
      {{WindowMessage::mouseDown}, eventMouseDown},
      {{WindowMessage::mouseWheel}, eventMouseWheel},
      {{WindowMessage::suspend}, eventSuspend},
      {{WindowMessage::resume}, eventResume},
      {{WindowMessage::close}, eventClose},
  };
  for (const Case& c : cases) {
    // A fresh state for each case means the first event taken can only come from this message; for
    // the repeat, eventNone shows that the queue stayed empty.
    MessageState state;
    state.TakeIn(c.message);
    EXPECT_EQ(state.events.Take(), c.event) << "message kind " << c.message.kind;
  }
}

TEST(Messages, SuspendAndResumeFlushTheKeysAndCloseIsRaised) {
  MessageState state;
  state.TakeIn({WindowMessage::keyDown, keyEnter});
  state.TakeIn({WindowMessage::suspend});
  EXPECT_TRUE(state.suspended);
  EXPECT_EQ(state.keys.TakeHits(keyEnter), 0);

  // This press arrives during the suspension, after the first flush, so it takes a second flush on
  // resume to discard it.
  state.TakeIn({WindowMessage::keyDown, keyLeft});
  state.TakeIn({WindowMessage::resume});
  EXPECT_FALSE(state.suspended);
  EXPECT_EQ(state.keys.TakeHits(keyLeft), 0);

  EXPECT_FALSE(state.closeRequested);
  state.TakeIn({WindowMessage::close});
  EXPECT_TRUE(state.closeRequested);
}
