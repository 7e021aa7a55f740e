// Loudness as listeners and broadcasters judge it (EBU R128, through libebur128): the
// generator sets every sound's level by these, not by its raw power.
#pragma once

#include "sfx_synth.h"

namespace sfx {

// Integrated loudness in LUFS over the whole take, gated as R128 gates it. A loop is
// measured once round.
double IntegratedLoudness(const Take& take);
// The loudness of the loudest 400 ms (R128's momentary loudness) anywhere in the take, as
// a short sound is heard: the take is measured with silence before and after it.
double LoudestMomentLoudness(const Take& take);
// The highest peak between the samples as well as on them (4 times oversampled), in dBTP.
double TruePeakDb(const Take& take);

}  // namespace sfx
