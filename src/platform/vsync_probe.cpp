/*
 * Times the gaps between successive presents and settles on one verdict, which later calls return
 * unchanged until Start runs again.
 */
#include "vsync_probe.h"

VsyncProbe::VsyncProbe(int rate) : frameMs_(1000 / rate) {}

void VsyncProbe::Start(int64_t now) {
  start_ = now;
  last_ = now;
  run_ = 0;
  fastRun_ = 0;
  verdict_ = probing;
}

VsyncProbe::Verdict VsyncProbe::Presented(int64_t now) {
  if (verdict_ != probing) return verdict_;
  const int64_t took = now - last_;
  last_ = now;
  // At 60 frames a second frameMs_ truncates to 16, so gaps of 15 to 17 ms count.
  if (took >= frameMs_ - 1 && took <= frameMs_ + 1) {
    ++run_;
    fastRun_ = 0;
  } else {
    run_ = 0;
    fastRun_ = took < frameMs_ - 1 ? fastRun_ + 1 : 0;
  }
  if (run_ >= runNeeded) {
    verdict_ = useVsync;
  } else if (fastRun_ >= fastRunToGiveUp || now - start_ >= window) {
    verdict_ = useSchedule;
  }
  return verdict_;
}
