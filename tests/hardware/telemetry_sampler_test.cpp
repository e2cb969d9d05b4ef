/*
 * Tests the telemetry sampler: CPU clock aggregation, load from system-time deltas, the
 * ThermalEstimator, GPU throttle-reason texts, and whether a sensor reading from a WmiTempWorker
 * is fresh and plausible. take_telemetry_reading combines these. It uses SamplerState, which keeps
 * earlier times and the estimator, and HardwareInfo, which keeps maxima and notes, across samples.
 * FakeClock, FakeSystemProbe and DeferredThreads drive it, so a worker start stays pending rather
 * than running.
 */
#include "hardware/telemetry_sampler.h"

#include <gtest/gtest.h>

#include "support/fake_clock.h"
#include "support/hardware/deferred_threads.h"
#include "support/hardware/fake_nvml.h"
#include "support/hardware/fake_process_runner.h"
#include "support/hardware/fake_system_probe.h"
#include "support/fake_environment.h"
#include "platform/posix/std_file_system.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

// Current is the integer mean of the currents, max the largest maximum, and limit the largest
// limit (3000, 2500 and 3100 give 3100).
TEST(CpuClocks, MeanCurrentLargestMaximumAndLimit) {
  const CpuClocks clocks = aggregate_cpu_clocks(
      {{0, 3200, 1000, 3000, 0, 0}, {1, 4000, 2001, 2500, 0, 0}, {2, 3600, 3000, 3100, 0, 0}});
  EXPECT_TRUE(clocks.ok);
  EXPECT_EQ(clocks.current_mhz, 2000u);  // 6001 / 3, integer division
  EXPECT_EQ(clocks.max_mhz, 4000u);
  EXPECT_EQ(clocks.limit_mhz, 3100u);

  // With the probe's processor list reset, the clock read reports failure.
  test::FakeSystemProbe probe;
  probe.processors.reset();
  EXPECT_FALSE(read_cpu_clocks(probe).ok);
}

// Load is (total - idle) / total, where total is the kernel plus user delta. In the first case the
// deltas are idle 50, kernel 100 and user 100, so 150 of 200 is busy.
TEST(CpuLoad, BusyShareOfKernelPlusUserTime) {
  EXPECT_FLOAT_EQ(cpu_load_between({100, 200, 100}, {150, 300, 200}), 75.0f);  // 50 idle of 200
  EXPECT_FLOAT_EQ(cpu_load_between({100, 200, 100}, {100, 200, 100}), 0.0f);
  EXPECT_FLOAT_EQ(cpu_load_between({500, 200, 100}, {100, 300, 200}),
                  100.0f);                                            // idle went back: floored
  EXPECT_FLOAT_EQ(cpu_load_between({0, 0, 0}, {400, 200, 0}), 0.0f);  // idle above total: capped
}

// raw_target at full load and full clock is 91, and repeated updates settle on that same value.
TEST(ThermalEstimator, FullLoadAtFullClockSettlesAt91) {
  ThermalEstimator estimator;
  EXPECT_FLOAT_EQ(estimator.raw_target(100.0f, 3200, 3200), 91.0f);
  float last = 0.0f;
  for (int i = 0; i < 200; ++i) last = estimator.update(100.0f, 3200, 3200);
  EXPECT_FLOAT_EQ(last, 91.0f);
}

// The first update takes the target as is. After that, a rise closes 20 % of the gap per update
// and a fall closes 9 %.
TEST(ThermalEstimator, IdleWithoutClocksReads39AndRisesFasterThanItFalls) {
  ThermalEstimator estimator;
  EXPECT_FLOAT_EQ(estimator.update(0.0f, 0, 0), 39.0f);  // first value taken as is
  const float up = estimator.update(100.0f, 3200, 3200) - 39.0f;
  EXPECT_NEAR(up, (91.0f - 39.0f) * 0.20f, 1e-5);
  const float top = estimator.estimate_c;
  const float down = top - estimator.update(0.0f, 0, 0);
  EXPECT_NEAR(down, (top - 39.0f) * 0.09f, 1e-5);
  estimator.anchor(120.0f);
  EXPECT_FLOAT_EQ(estimator.update(0.0f, 0, 0), 99.0f);  // reported within 32..99
}

// Known bits are named in a fixed order and unknown bits such as 0x200 are ignored. Idle and
// Locked Clock alone do not count as throttling, and in 0x1FF Idle is not listed.
TEST(GpuThrottleReasons, NamesInFixedOrder) {
  EXPECT_EQ(gpu_throttle_reason_text(0x44), "HW Thermal, Power Cap");
  EXPECT_TRUE(gpu_reasons_throttle(0x44));
  EXPECT_EQ(gpu_throttle_reason_text(0x1), "Idle");
  EXPECT_FALSE(gpu_reasons_throttle(0x1));
  EXPECT_EQ(gpu_throttle_reason_text(0x2), "Locked Clock");
  EXPECT_FALSE(gpu_reasons_throttle(0x2));
  EXPECT_EQ(gpu_throttle_reason_text(0), "None");
  EXPECT_EQ(gpu_throttle_reason_text(0x1FF),
            "HW Thermal, SW Thermal, Power Cap, HW Slowdown, Power Brake, Locked Clock, Sync "
            "Boost, Display Clock");
  EXPECT_EQ(gpu_throttle_reason_text(0x200), "None");
}

// Any of these conditions means throttling: 92 °C regardless of load, or at least 80 % load with
// the clock more than 250 MHz under a limit that is below the maximum (2000 against 2300 is 300
// under).
TEST(CpuThrottling, HotOrHeldBelowTheLimitUnderLoad) {
  EXPECT_TRUE(cpu_is_throttling(92.0f, 0.0f, 0, 0, 0));
  EXPECT_TRUE(cpu_is_throttling(60.0f, 80.0f, 2000, 2300, 3200));
  EXPECT_FALSE(cpu_is_throttling(60.0f, 80.0f, 2050, 2300, 3200));  // within 250 MHz
  EXPECT_FALSE(cpu_is_throttling(60.0f, 79.0f, 2000, 2300, 3200));
  EXPECT_FALSE(cpu_is_throttling(60.0f, 80.0f, 2000, 3200, 3200));  // limit is the maximum
}

// The worker gets the fake runner and clock, and a thread starter whose threads stay pending;
// store sets a reading under the worker's mutex.
class SensorReadingTest : public ::testing::Test {
 protected:
  SensorReadingTest()
      : worker(std::make_shared<WmiTempWorker>(
            WmiWorkerServices{&runner, &clock, std::nullopt, kWmiRunTimeout, threads.starter()})) {}
  void store(float value, TempSource source, Instant at, std::uint32_t repeats = 0) {
    std::lock_guard lock(worker->mutex());
    worker->state().reading = value;
    worker->state().source = source;
    worker->state().reading_at = at;
    worker->state().acpi_repeats = repeats;
  }

  test::FakeProcessRunner runner;
  test::FakeClock clock;
  test::DeferredThreads threads;
  std::shared_ptr<WmiTempWorker> worker;
};

// A reading counts as fresh up to and including 9 s after it was taken.
TEST_F(SensorReadingTest, FreshForNineSeconds) {
  store(61.5f, TempSource::LibreHardwareMonitor, Instant{});
  EXPECT_TRUE(fresh_sensor_reading(*worker, 50.0f, Instant{} + 8900ms).has_value());
  EXPECT_TRUE(fresh_sensor_reading(*worker, 50.0f, Instant{} + 9s).has_value());
  EXPECT_FALSE(fresh_sensor_reading(*worker, 50.0f, Instant{} + 9500ms).has_value());
  std::lock_guard lock(worker->mutex());
  // While the mutex is held, no reading is returned, so the estimator is used.
  EXPECT_FALSE(fresh_sensor_reading(*worker, 50.0f, Instant{}).has_value());  // busy: estimator
}

// ACPI readings are weighed against the estimate passed in. Here 27.86 fails and 27.95 passes
// against 10, and with 4 repeats 50 passes against 10 but fails against 16.
TEST_F(SensorReadingTest, AcpiPlausibilityIsCheckedAgain) {
  store(27.86f, TempSource::AcpiThermalZone, Instant{});
  EXPECT_FALSE(fresh_sensor_reading(*worker, 10.0f, Instant{}).has_value());
  store(27.95f, TempSource::AcpiThermalZone, Instant{});
  EXPECT_TRUE(fresh_sensor_reading(*worker, 10.0f, Instant{}).has_value());
  store(50.0f, TempSource::AcpiThermalZone, Instant{}, 4);
  EXPECT_TRUE(fresh_sensor_reading(*worker, 10.0f, Instant{}).has_value());
  EXPECT_FALSE(fresh_sensor_reading(*worker, 16.0f, Instant{}).has_value());
}

// Each sample builds a fresh SamplerContext; state and info persist between samples.
class SampleTest : public SensorReadingTest {
 protected:
  TelemetryReading sample(NvmlController* gpu = nullptr) {
    const SamplerContext context{probe, clock, worker, gpu, cpu_name};
    return take_telemetry_reading(state, info, context);
  }

  test::FakeSystemProbe probe;
  SamplerState state;
  HardwareInfo info;
  std::string cpu_name = "AMD Ryzen 7 7840HS";
};

// Earlier times of zero and probe times of 100/300/100 give 75 % load. With no sensor reading the
// first estimate is the raw target, and the sample starts the worker once.
TEST_F(SampleTest, CpuSideFromTimesClocksAndTheEstimator) {
  state.system_times = SystemTimes{0, 0, 0};
  probe.times = SystemTimes{100, 300, 100};  // 400 total, 100 idle: 75 %
  probe.set_clocks(2400, 3200);
  clock.local = LocalDateTime{2026, 1, 2, 3, 4, 5};
  const TelemetryReading s = sample();
  EXPECT_FLOAT_EQ(s.cpu_load_pct, 75.0f);
  EXPECT_EQ(s.cpu_mhz, 2400u);
  EXPECT_EQ(s.cpu_max_mhz, 3200u);
  EXPECT_EQ(s.cpu_limit_mhz, 3200u);
  EXPECT_EQ(s.temp_source, TempSource::Estimator);
  EXPECT_TRUE(s.cpu_estimated);
  EXPECT_FLOAT_EQ(s.cpu_temp_c, ThermalEstimator{}.raw_target(75.0f, 2400, 3200));
  EXPECT_EQ(s.time_label, "03:04:05");
  EXPECT_EQ(s.timestamp_ms, 1'700'000'000'000u);
  EXPECT_EQ(s.cpu_name, cpu_name);
  EXPECT_EQ(info.cpu_max_mhz, 3200u);
  EXPECT_EQ(threads.pending(), 1u);  // the worker was kicked
}

// Without earlier times the load is 0 and the times are kept for the next sample; a failed clock
// read keeps the state's 4000 maximum.
TEST_F(SampleTest, FirstLoadIsZeroAndAFailedClockQueryKeepsTheMaximum) {
  state.cpu_max_mhz = 4000;
  probe.processors.reset();
  const TelemetryReading s = sample();
  EXPECT_FLOAT_EQ(s.cpu_load_pct, 0.0f);
  EXPECT_EQ(s.cpu_mhz, 0u);
  EXPECT_EQ(s.cpu_max_mhz, 4000u);
  EXPECT_FLOAT_EQ(s.cpu_temp_c, 39.0f);  // idle, clock unknown
  EXPECT_TRUE(state.system_times.has_value());
}

// A fresh reading replaces the estimate and anchors the estimator. At 112 it still counts as
// throttling, but it is above 110 and does not anchor.
TEST_F(SampleTest, AFreshSensorReadingWinsAndReanchorsTheEstimator) {
  store(64.0f, TempSource::OpenHardwareMonitor, Instant{});
  const TelemetryReading s = sample();
  EXPECT_EQ(s.temp_source, TempSource::OpenHardwareMonitor);
  EXPECT_FALSE(s.cpu_estimated);
  EXPECT_FLOAT_EQ(s.cpu_temp_c, 64.0f);
  EXPECT_FLOAT_EQ(state.estimator.estimate_c, 64.0f);
  store(112.0f, TempSource::LibreHardwareMonitor, Instant{});
  const TelemetryReading hot = sample();
  EXPECT_FLOAT_EQ(hot.cpu_temp_c, 112.0f);
  EXPECT_TRUE(hot.cpu_throttling);
  EXPECT_NE(state.estimator.estimate_c, 112.0f);  // beyond 110: not an anchor
}

// Without a GPU, the maximum clock still comes from info.
TEST_F(SampleTest, WithoutAGpuTheGpuSideIsUnavailable) {
  info.gpu_max_mhz = 1800;
  const TelemetryReading s = sample();
  EXPECT_FALSE(s.gpu_present);
  EXPECT_EQ(s.gpu_throttle_reasons, "Unavailable");
  EXPECT_EQ(s.gpu_max_mhz, 1800u);
}

// Utilization 150 is capped to 100 %, and the discovered 2100 MHz maximum is stored in info.
TEST_F(SampleTest, GpuReadingsThroughNvml) {
  test::FakeNvml nvml;
  test::FakeNvmlLoader loader;
  test::FakeEnvironment env;
  StdFileSystem files;
  nvml.temperature = 82;
  nvml.utilization = 150;
  nvml.reasons = 0x44;
  NvmlBinding binding = bind_nvml(loader, env, files);
  NvmlController& gpu = std::get<NvmlController>(binding);
  const TelemetryReading s = sample(&gpu);
  EXPECT_TRUE(s.gpu_present);
  EXPECT_FLOAT_EQ(s.gpu_temp_c, 82.0f);
  EXPECT_FLOAT_EQ(s.gpu_load_pct, 100.0f);
  EXPECT_EQ(s.gpu_mhz, 1500u);
  EXPECT_EQ(s.gpu_max_mhz, 2100u);
  EXPECT_FLOAT_EQ(s.gpu_power_w, 35.0f);
  EXPECT_FLOAT_EQ(s.gpu_power_limit_w, 80.0f);
  EXPECT_EQ(s.gpu_throttle_reasons, "HW Thermal, Power Cap");
  EXPECT_TRUE(s.gpu_throttling);
  EXPECT_EQ(info.gpu_max_mhz, 2100u);

  nvml.max_clock_rc = 3;  // falls back to the discovered maximum
  nvml.power_rc = 3;
  nvml.utilization_rc = 3;
  const TelemetryReading fallback = sample(&gpu);
  EXPECT_EQ(fallback.gpu_max_mhz, 2100u);
  EXPECT_FLOAT_EQ(fallback.gpu_power_w, 0.0f);
  EXPECT_FLOAT_EQ(fallback.gpu_load_pct, 0.0f);

  // A failed temperature read marks the GPU absent and records the NVML call and its code as the
  // last hardware note.
  nvml.temperature_rc = 15;
  const TelemetryReading failed = sample(&gpu);
  EXPECT_FALSE(failed.gpu_present);
  EXPECT_EQ(info.last_hw_note, "NVML nvmlDeviceGetTemperature failed (code 15)");
  EXPECT_EQ(failed.gpu_throttle_reasons, "Unavailable");
}

}  // namespace
}  // namespace corvane
