/*
 * Tests the thermal filter, the feature vector built from it and the workload buckets. Each filter
 * test feeds readings through a Filtered wrapper and then reads the filter's public fields
 * directly: its exponential averages, slopes and the step time it last used. The wrapper's update
 * call also moves a throttle-free average that it passes in. Feature tests fill the filter's
 * fields by hand and call compute_features, so they need no update. The workload tests call
 * classify_workload and display_name on plain numbers.
 */
#include <gtest/gtest.h>

#include <limits>

#include "algo/thermal_filter.h"
#include "algo/workload_class.h"
#include "hardware/telemetry_reading.h"

namespace corvane {
namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// Sets only the two temperatures and the two loads. Every other TelemetryReading field keeps its
// default, so tests that need throttling or GPU flags set them afterwards.
TelemetryReading reading(float cpu_c, float gpu_c, float cpu_load = 0.0f, float gpu_load = 0.0f) {
  TelemetryReading s;
  s.cpu_temp_c = cpu_c;
  s.gpu_temp_c = gpu_c;
  s.cpu_load_pct = cpu_load;
  s.gpu_load_pct = gpu_load;
  return s;
}

// Pairs a filter with the throttle-free average that update writes back. The average starts at
// 100, and the ThrottleFreeAverage cases measure how far one step moves it down.
struct Filtered {
  ThermalFilter filter;
  float throttle_free = 100.0f;
  void feed(const TelemetryReading& s, float dt) { filter.update(throttle_free, s, dt); }
};

TEST(ThermalFilter, FirstUpdateStartsFromTheSample) {
  Filtered f;
  // The first sample has no previous value, so it seeds every average directly. Temperatures are
  // held to 0..130 and loads to 0..100, so 250 % enters as 100, and the slopes start at 0.
  f.feed(reading(140.0f, -5.0f, 30.0f, 250.0f), 0.5f);
  EXPECT_TRUE(f.filter.initialized);
  EXPECT_EQ(f.filter.cpu_temp_ema_c, 130.0f);  // 140 enters as 130
  EXPECT_EQ(f.filter.gpu_temp_ema_c, 0.0f);    // -5 enters as 0
  EXPECT_EQ(f.filter.cpu_load_ema_pct, 30.0f);
  EXPECT_EQ(f.filter.gpu_load_ema_pct, 100.0f);
  EXPECT_EQ(f.filter.cpu_slope_c_per_s, 0.0f);
  EXPECT_EQ(f.filter.last_dt_s, 0.5f);
}

TEST(ThermalFilter, AveragesOverRealTime) {
  Filtered f;
  f.feed(reading(60.0f, 50.0f, 20.0f), 1.0f);
  f.feed(reading(70.0f, 50.0f, 40.0f), 0.5f);
  // aT = 1 - e^-0.25 = 0.221199, aS = 1 - e^(-1/6) = 0.153518.
  EXPECT_NEAR(f.filter.cpu_temp_ema_c, 62.21199f, 1e-4f);
  // The slope average takes the temperature average's change over the step, (62.21199 - 60) / 0.5
  // = 4.42398 °C/s, weighted by aS from a start of 0.
  EXPECT_NEAR(f.filter.cpu_slope_c_per_s, 0.153518f * (2.21199f / 0.5f), 1e-4f);
  // Loads use the temperature weight: 20 + 0.221199 × (40 - 20) = 24.42398.
  EXPECT_NEAR(f.filter.cpu_load_ema_pct, 24.42398f, 1e-4f);
  // The GPU read 50 both times, so its average and slope stay where they were.
  EXPECT_EQ(f.filter.gpu_temp_ema_c, 50.0f);
  EXPECT_EQ(f.filter.gpu_slope_c_per_s, 0.0f);
  EXPECT_EQ(f.filter.last_dt_s, 0.5f);
}

TEST(ThermalFilter, ResetsOnlyAfterMoreThanFiveSeconds) {
  struct Case {
    float dt;
    bool resets;
  } cases[] = {{5.0f, false}, {5.01f, true}, {10.0f, true}};
  // A gap longer than 5 s restarts the averages from the new sample as if it were the first and
  // records the step as 5 s. A gap of exactly 5 s still averages.
  for (const Case& c : cases) {
    Filtered f;
    f.feed(reading(60.0f, 50.0f), 1.0f);
    f.feed(reading(66.0f, 50.0f), 1.0f);
    ASSERT_GT(f.filter.cpu_slope_c_per_s, 0.0f);
    f.feed(reading(80.0f, 50.0f), c.dt);
    if (c.resets) {
      EXPECT_EQ(f.filter.cpu_temp_ema_c, 80.0f) << c.dt;
      EXPECT_EQ(f.filter.cpu_slope_c_per_s, 0.0f) << c.dt;
      EXPECT_EQ(f.filter.last_dt_s, 5.0f) << c.dt;
    } else {
      EXPECT_LT(f.filter.cpu_temp_ema_c, 80.0f) << c.dt;
      EXPECT_EQ(f.filter.last_dt_s, c.dt) << c.dt;
    }
  }
}

TEST(ThermalFilter, MissingTemperatureKeepsTheAverageAndDecaysTheSlope) {
  Filtered f;
  f.feed(reading(60.0f, 50.0f), 1.0f);
  f.feed(reading(70.0f, 50.0f), 1.0f);
  const float ema = f.filter.cpu_temp_ema_c;
  const float slope = f.filter.cpu_slope_c_per_s;
  ASSERT_GT(slope, 0.0f);
  // With a not-a-number CPU temperature the average keeps its last value. The slope is still
  // decayed over the step, shrinking toward 0 without changing sign.
  f.feed(reading(kNan, 50.0f), 1.0f);
  EXPECT_EQ(f.filter.cpu_temp_ema_c, ema);
  EXPECT_GT(f.filter.cpu_slope_c_per_s, 0.0f);
  EXPECT_LT(f.filter.cpu_slope_c_per_s, slope);
}

TEST(ThermalFilter, ShortAndBrokenStepsCountAsTheShortestStep) {
  Filtered f;
  f.feed(reading(60.0f, 50.0f), 1.0f);
  // Steps under 0.05 s, not-a-number steps and negative steps are all recorded as 0.05 s.
  f.feed(reading(60.0f, 50.0f), 0.01f);
  EXPECT_EQ(f.filter.last_dt_s, 0.05f);
  f.feed(reading(60.0f, 50.0f), kNan);
  EXPECT_EQ(f.filter.last_dt_s, 0.05f);
  f.feed(reading(60.0f, 50.0f), -3.0f);
  EXPECT_EQ(f.filter.last_dt_s, 0.05f);
}

TEST(ThermalFilter, ThrottleFreeAverage) {
  struct Case {
    bool cpu_throttling;
    bool gpu_present;
    bool gpu_throttling;
    float want;
  } cases[] = {
      {true, false, false, 97.531f},  // weight 1 - e^(-0.5/20) = 0.02469
      {false, true, true, 97.531f},
      {false, false, true, 100.0f},  // a GPU flag without a GPU does not count
      {false, true, false, 100.0f},
  };
  for (const Case& c : cases) {
    Filtered f;
    TelemetryReading s = reading(60.0f, 50.0f);
    s.cpu_throttling = c.cpu_throttling;
    s.gpu_present = c.gpu_present;
    s.gpu_throttling = c.gpu_throttling;
    // One 0.5 s step with throttling pulls the average from 100 toward 0 by the weight: 100 × (1 -
    // 0.02469) = 97.531. Without throttling it stays at 100.
    f.feed(s, 0.5f);
    EXPECT_NEAR(f.throttle_free, c.want, 1e-3f);
  }
}

TEST(Features, ScaledClampedAndFinite) {
  ThermalFilter f;
  f.cpu_temp_ema_c = 75.0f;
  f.gpu_temp_ema_c = 140.0f;
  f.cpu_slope_c_per_s = 2.5f;
  f.gpu_slope_c_per_s = -9.0f;
  f.cpu_load_ema_pct = 40.0f;
  f.gpu_load_ema_pct = 60.0f;
  // The arguments after the filter are GPU presence, GPU power, GPU power limit and the previous
  // offset. A power of 60 W against a 120 W limit gives the 0.5 at index 7. Out-of-range inputs
  // land on held values: the 140 °C GPU gives 1.5 and the -9 °C/s slope gives -1.0.
  const FeatureVector x = compute_features(f, true, 60.0f, 120.0f, -75);
  const FeatureVector want = {0.5f, 1.5f, 0.5f, -1.0f, 0.4f, 0.6f, 0.5f, 0.5f};
  EXPECT_EQ(x, want);
}

TEST(Features, GpuPowerShare) {
  ThermalFilter f;
  f.gpu_load_ema_pct = 30.0f;
  struct Case {
    bool gpu_present;
    float power_w;
    float limit_w;
    float want;
  } cases[] = {
      {true, 180.0f, 120.0f, 1.5f},
      {true, 20.0f, 0.5f, 0.3f},  // a limit of 0.5 W is no limit: the load stands in
      {false, 60.0f, 120.0f, 0.3f},
      {true, kNan, 120.0f, 0.0f},  // not a number becomes 0
  };
  for (const Case& c : cases) {
    // Index 7 is the GPU power share, and 180 / 120 = 1.5 is not held to 1. With no GPU, or with
    // an unusable limit, it falls back to the GPU load average of 30 %, giving 0.3.
    EXPECT_FLOAT_EQ(compute_features(f, c.gpu_present, c.power_w, c.limit_w, 0)[7], c.want);
  }
}

TEST(Features, PreviousOffsetAndNonFiniteInputs) {
  ThermalFilter f;
  // The offset feature is held to 0..1, so +30 gives 0 and -300 gives 1.
  EXPECT_EQ(compute_features(f, false, 0, 0, 30)[6], 0.0f);
  EXPECT_EQ(compute_features(f, false, 0, 0, -300)[6], 1.0f);
  f.cpu_slope_c_per_s = kNan;
  f.cpu_temp_ema_c = kNan;
  // Not-a-number averages and slopes come out as 0 instead of passing into the vector.
  const FeatureVector x = compute_features(f, false, 0, 0, 0);
  EXPECT_EQ(x[0], 0.0f);
  EXPECT_EQ(x[2], 0.0f);
}

TEST(WorkloadClass, Buckets) {
  struct Case {
    float cpu;
    float gpu;
    bool gpu_present;
    WorkloadClass want;
  } cases[] = {
      {60, 0, false, WorkloadClass::CpuHeavy},
      {40, 0, false, WorkloadClass::LightBurst},
      {10, 0, false, WorkloadClass::Idle},
      {10, 90, false, WorkloadClass::Idle},  // no GPU: its load does not count
      {70, 70, true, WorkloadClass::CombinedFullLoad},
      {70, 40, true, WorkloadClass::GamingMixed},
      {60, 20, true, WorkloadClass::CpuHeavy},
      {10, 60, true, WorkloadClass::GpuHeavy},
      {10, 20, true, WorkloadClass::LightBurst},
      {22, 35, true, WorkloadClass::GamingMixed},
      {15, 35, true, WorkloadClass::LightBurst},
      {11.9f, 11.9f, true, WorkloadClass::Idle},
      {kNan, kNan, true, WorkloadClass::Idle},
      {250, 250, true, WorkloadClass::CombinedFullLoad},
  };
  for (const Case& c : cases) {
    // The cases show the edges between buckets. At 22 % CPU and 35 % GPU the pair counts as
    // gaming, while 15 % CPU with the same GPU load is only a light burst. Not-a-number loads fall
    // to Idle, and 250 % loads still reach the top bucket.
    EXPECT_EQ(classify_workload(c.cpu, c.gpu, c.gpu_present), c.want) << c.cpu << " " << c.gpu;
  }
}

TEST(WorkloadClass, DisplayNames) {
  const char* want[] = {"Idle",      "Light Burst", "Gaming Mixed",
                        "CPU Heavy", "GPU Heavy",   "Combined Full Load"};
  for (std::size_t i = 0; i < kWorkloadClassCount; ++i) {
    // The names are listed in enum order, so this loop relies on the enum values running from 0 to
    // kWorkloadClassCount - 1 with no gaps.
    EXPECT_EQ(display_name(static_cast<WorkloadClass>(i)), want[i]);
  }
}

}  // namespace
}  // namespace corvane
