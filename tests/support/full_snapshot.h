#pragma once
// A daemon status as full as a long run leaves it, for the view tests and the frame
// benchmark: 600 samples, 120 events (newest first, every third a warning whose message
// holds "%"), three load buckets, a learning curve and a trained predictor.

#include "daemon/shared_state.h"

namespace corvane::test {

SharedState full_snapshot();

// The readings of the test statuses' samples: temperatures and clocks on slow waves at
// `phase`, the offsets of a tuned laptop.
void set_wave_readings(TelemetrySample& t, float phase);

// One more second of a long run: a new sample (the oldest dropped) and a new event (the
// oldest dropped), as the daemon publishes them.
void advance_one_second(SharedState& s);

}  // namespace corvane::test
