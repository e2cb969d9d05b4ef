// The published sample: a reading, the stages judged from it, and the daemon's control
// state, each field filled once.

#include "daemon/telemetry_sample.h"

#include <gtest/gtest.h>

#include "support/fake_daemon_hardware.h"

namespace corvane {
namespace {

TEST(TelemetrySample, BeforeTheFirstCycleTheControlStateIsStock) {
  TelemetryReading r = test::quiet_sample();
  r.cpu_max_mhz = 3200;
  r.gpu_present = false;
  r.gpu_max_mhz = 1800;
  // The reading alone is given here, with no cycle's control.
  const TelemetrySample s =
      sample_telemetry(r, ControlMode::LiveHardware, ThermalPolicy::ManualOverride, 82.0f, 76.0f);
  EXPECT_EQ(s.control_mode, ControlMode::LiveHardware);
  EXPECT_EQ(s.policy, ThermalPolicy::ManualOverride);
  EXPECT_EQ(s.cpu.max_mhz, 3200u);
  // The CPU record shows the same -110 floor as the initial placeholder, while max_mhz comes
  // straight from the reading's 3200.
  EXPECT_EQ(s.cpu.safe_floor_mv, -110);
  EXPECT_EQ(s.gpu.max_mhz, 1800u);
  // With gpu_present false, the GPU is judged Cool, throttle-free stays at 100% and no clock gain
  // is claimed.
  EXPECT_EQ(s.gpu_stage, ThermalStage::Cool);
  EXPECT_FLOAT_EQ(s.throttle_free_pct, 100.0f);
  EXPECT_EQ(s.thermal_mode, ThermalMode::CoolGlide);
  EXPECT_FALSE(s.clock_gain_valid);

  // A throttling GPU at 82 °C against a target of 76 °C.
  r.gpu_present = true;
  r.gpu_temp_c = 82.0f;
  r.gpu_throttling = true;
  const TelemetrySample hot =
      sample_telemetry(r, ControlMode::Simulation, ThermalPolicy::AutoAdaptive, 82.0f, 76.0f);
  // The throttling flag moves the GPU to the Throttle stage and drops throttle_free_pct from 100
  // to 0.
  EXPECT_EQ(hot.gpu_stage, ThermalStage::Throttle);
  EXPECT_FLOAT_EQ(hot.throttle_free_pct, 0.0f);
}

TEST(TelemetrySample, MeasurementsFromTheReadingControlFromTheCycle) {
  TelemetryReading r = test::quiet_sample();
  r.timestamp_ms = 1234;
  r.cpu_temp_c = 85.0f;
  r.cpu_limit_mhz = 3900;
  r.temp_source = TempSource::AcpiThermalZone;
  SampleControl control;
  // Each control field gets a distinct value, so a field filled from the wrong source would show.
  control.cpu = {-5, -5, 0, -90, 93.0f, 3720, 4000};
  control.gpu = {std::nullopt, -10, -10, -100, 90.0f, 1800, 2000};
  control.clock_gain_valid = true;
  control.clock_gain_pct = 4.5f;
  control.cpu_slope_c_per_s = 0.25f;
  control.gpu_slope_c_per_s = -0.5f;
  control.throttle_free_pct = 97.5f;
  control.thermal_mode = ThermalMode::DeepUv;
  // make_telemetry_sample takes the reading, a bundle of mode, policy and the two temperatures,
  // and the cycle's control.
  const TelemetrySample s = make_telemetry_sample(
      r, {ControlMode::LiveHardware, ThermalPolicy::MaxCooling, 82.0f, 76.0f}, control);

  // Names, time label, clocks, power limit and temperature source are all copied from the reading
  // unchanged.
  EXPECT_EQ(s.time_label, r.time_label);
  EXPECT_EQ(s.cpu_name, r.cpu_name);
  EXPECT_EQ(s.gpu_name, r.gpu_name);
  EXPECT_EQ(s.timestamp_ms, 1234u);
  EXPECT_FLOAT_EQ(s.cpu_temp_c, 85.0f);
  EXPECT_EQ(s.cpu_mhz, r.cpu_mhz);
  EXPECT_EQ(s.cpu_max_mhz, r.cpu_max_mhz);
  EXPECT_EQ(s.cpu_limit_mhz, 3900u);
  EXPECT_FLOAT_EQ(s.gpu_power_limit_w, r.gpu_power_limit_w);
  EXPECT_EQ(s.temp_source, TempSource::AcpiThermalZone);
  // The stages come from the reading's temperatures: 85 °C puts the CPU at Hot, while the quiet
  // sample's GPU stays Cool.
  EXPECT_EQ(s.cpu_stage, ThermalStage::Hot);
  EXPECT_EQ(s.gpu_stage, ThermalStage::Cool);  // 45 °C
  EXPECT_EQ(s.control_mode, ControlMode::LiveHardware);
  EXPECT_EQ(s.policy, ThermalPolicy::MaxCooling);

  // Both domain records, the clock gain, the slopes, throttle-free and the thermal mode come from
  // the control and not from the reading.
  EXPECT_EQ(s.cpu, control.cpu);
  EXPECT_EQ(s.gpu, control.gpu);
  EXPECT_TRUE(s.clock_gain_valid);
  EXPECT_FLOAT_EQ(s.clock_gain_pct, 4.5f);
  EXPECT_FLOAT_EQ(s.cpu_slope_c_per_s, 0.25f);
  EXPECT_FLOAT_EQ(s.gpu_slope_c_per_s, -0.5f);
  EXPECT_FLOAT_EQ(s.throttle_free_pct, 97.5f);
  EXPECT_EQ(s.thermal_mode, ThermalMode::DeepUv);
}

}  // namespace
}  // namespace corvane
