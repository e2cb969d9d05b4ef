/*
 * Builds a filled SharedState for screen tests and steps it forward. full_snapshot records 600
 * one-second samples on a sine wave, 120 events, three algorithm buckets and 24 error-history
 * points. advance_one_second appends one more sample and event and trims both to their caps.
 * set_wave_readings is shared with demo_snapshot, so both snapshots follow the same curves.
 */
#include "support/full_snapshot.h"

#include <cmath>

#include "core/text_format.h"

namespace corvane::test {

void set_wave_readings(TelemetrySample& t, float phase) {
  // CPU temperature swings between 59 and 77 °C. The GPU swings between 54 and 66 °C at 0.7 of the
  // CPU's rate and a phase shift of 1.
  t.cpu_temp_c = 68.0f + 9.0f * std::sin(phase);
  t.gpu_temp_c = 60.0f + 6.0f * std::sin(phase * 0.7f + 1.0f);
  t.cpu_mhz = 3900 + static_cast<std::uint32_t>(300.0f * std::sin(phase));
  t.gpu_mhz = 1700;
  t.cpu.offset_mv = -45;
  t.gpu.offset_mv = -60;
}

SharedState full_snapshot() {
  SharedState s = SharedState::initial();
  // Sample i is stamped (i+1) s and labelled from i: i=0 gives 1000 ms and "14:00:00", i=599 gives
  // 600000 ms and "14:09:59".
  for (int i = 0; i < 600; ++i) {
    TelemetrySample t = s.latest;
    t.timestamp_ms = 1000u * static_cast<std::uint64_t>(i + 1);
    t.time_label = format("14:{:02}:{:02}", i / 60 % 60, i % 60);
    set_wave_readings(t, static_cast<float>(i) * 0.05f);
    t.gpu_present = true;
    s.history.push_back(t);
  }
  s.latest = s.history.back();
  s.latest.cpu_name = "AMD Ryzen 7 7840HS";
  s.latest.gpu_name = "NVIDIA GeForce RTX 4060 Laptop GPU";
  s.latest.clock_gain_valid = true;
  s.latest.clock_gain_pct = 4.8f;
  for (int i = 0; i < 120; ++i) {
    const bool warning = i % 3 == 0;
    // Newest first: entry 0 is the latest.
    s.events.push_back(EventLogEntry{format("14:{:02}:{:02}", (119 - i) / 60, (119 - i) % 60),
                                     warning ? "WATCHDOG" : "HW",
                                     format("event {} at 100% load %s %d", 119 - i), warning});
  }
  s.algorithm.buckets = {
      BucketSummary{"GamingMixed", true, 4.8f, -45, 14, 4180.0f, 99.4f, 92},
      BucketSummary{"CpuHeavy", false, 0.0f, -40, 9, 4050.0f, 98.7f, 94},
      BucketSummary{"GpuHeavy", true, 5.4f, -60, 11, 2685.0f, 100.0f, 90},
  };
  for (int i = 0; i < 24; ++i) {
    MaePoint m;
    m.samples_trained = 10u * static_cast<std::uint64_t>(i + 1);
    // The errors fall with training: cpu_mae_c goes from 3.8 at i=0 to 3.8 - 0.11*23 = 1.27 at
    // i=23.
    m.cpu_mae_c = 3.8f - 0.11f * static_cast<float>(i);
    m.gpu_mae_c = 3.1f - 0.09f * static_cast<float>(i);
    m.clock_gain_pct = 0.8f + 0.18f * static_cast<float>(i);
    m.weight_norm = 1.24f + 0.02f * static_cast<float>(i);
    s.algorithm.mae_history.push_back(m);
  }
  s.algorithm.samples_trained = 240;
  s.algorithm.confidence = 0.62f;
  s.algorithm.cpu_probe_progress = 0.5f;
  s.algorithm.gpu_probe_progress = 1.0f;
  return s;
}

void advance_one_second(SharedState& s) {
  TelemetrySample t = s.latest;
  // The phase comes from the time before the step. After full_snapshot, latest is at 600000 ms, so
  // the phase is 600 * 0.05 = 30.
  const auto i = static_cast<float>(t.timestamp_ms / 1000u);
  t.timestamp_ms += 1000u;
  const std::uint64_t second = t.timestamp_ms / 1000u;
  t.time_label = format("14:{:02}:{:02}", second / 60 % 60, second % 60);
  set_wave_readings(t, i * 0.05f);
  s.history.push_back(t);
  while (s.history.size() > kHistoryCapacity) s.history.pop_front();
  s.latest = t;
  // New events go at the front, matching the newest-first order; past 120 the oldest is dropped.
  s.events.push_front(
      EventLogEntry{t.time_label, "HW", format("event at {} MHz", t.cpu_mhz), false});
  if (s.events.size() > 120) s.events.pop_back();
}

}  // namespace corvane::test
