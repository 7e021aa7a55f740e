// The frame sleep of the SDL backend against a system that interrupts or refuses a sleep to
// a deadline. The program is linked with --wrap=clock_nanosleep: each test says what the
// system answers. A refused sleep must not turn the frame loop into a busy one: the sleep
// still lasts until its deadline, and the refusal is told once.
// Durations are checked only from below (a sleep never ends before its deadline); how
// closely a sleep keeps to its deadline is the pacing probe's to measure (make bench).
#include <gtest/gtest.h>
#include <time.h>

#include <cerrno>
#include <string>

#include "backend_state.h"
#include "platform.h"
#include "sdl_backend.h"

extern "C" int __real_clock_nanosleep(clockid_t clock, int flags, const timespec* until, timespec* left);

namespace {

int interruptionsLeft = 0;
int refusal = 0;  // the error the system gives for a sleep to a deadline; 0: none
int calls = 0;

int64_t ElapsedMsSince(const timespec& start) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

timespec Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now;
}

int Lines(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

// The sleeps and the delay go by the run's clock, in a backend made for the whole program as
// the platform's start makes it.
struct RunsBackend : testing::Environment {
  void SetUp() override { sdl::MakeBackend(); }
  void TearDown() override { sdl::DestroyBackend(); }
};
testing::Environment* const backend = testing::AddGlobalTestEnvironment(new RunsBackend);

}  // namespace

extern "C" int __wrap_clock_nanosleep(clockid_t clock, int flags, const timespec* until, timespec* left) {
  ++calls;
  if (interruptionsLeft > 0) {
    --interruptionsLeft;
    return EINTR;
  }
  if (refusal != 0) return refusal;
  return __real_clock_nanosleep(clock, flags, until, left);
}

// These run in this order in one process as well: a refusal is kept for the rest of the run.
TEST(FrameSleep, AnInterruptedSleepGoesOnToItsDeadline) {
  interruptionsLeft = 3;
  calls = 0;
  const timespec start = Now();
  testing::internal::CaptureStderr();
  sdl::SleepUntilMs(sdl::NowMs() + 40);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_GE(ElapsedMsSince(start), 39);
  EXPECT_EQ(calls, 4) << "three interruptions and the sleep itself";
}

TEST(FrameSleep, ARefusedSleepIsToldOnceAndTheFramesStillSleepToTheirDeadlines) {
  refusal = EINVAL;
  calls = 0;
  testing::internal::CaptureStderr();
  for (int frame = 0; frame < 3; ++frame) {
    const timespec start = Now();
    sdl::SleepUntilMs(sdl::NowMs() + 30);
    EXPECT_GE(ElapsedMsSince(start), 29) << "frame " << frame;
  }
  const timespec start = Now();
  Delay(20);
  EXPECT_GE(ElapsedMsSince(start), 19) << "the delay of a suspended game";
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Lines(told), 1) << told;
  EXPECT_NE(told.find("Invalid argument"), std::string::npos) << told;
  EXPECT_EQ(calls, 1) << "the refused way is not tried again";
}

TEST(FrameSleep, ADeadlineAlreadyGoneDoesNotSleep) {
  const timespec start = Now();
  sdl::SleepUntilMs(sdl::NowMs() - 1000);
  EXPECT_LT(ElapsedMsSince(start), 1000);
}
