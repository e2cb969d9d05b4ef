/*
 * Tests cpu_thermal_stage and gpu_thermal_stage, which place a temperature in one of four stages
 * relative to a target. It also tests thermal_stages, which applies each of them to its own domain
 * of a TelemetryReading. A domain's throttling flag gives Throttle even at 40 °C.
 */
#include "algo/thermal_stage.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(ThermalStages, CpuAndGpuThresholds) {
  EXPECT_EQ(cpu_thermal_stage(85.0f, 82.0f, false), ThermalStage::Hot);
  EXPECT_EQ(cpu_thermal_stage(87.0f, 82.0f, false), ThermalStage::Throttle);
  EXPECT_EQ(cpu_thermal_stage(68.0f, 82.0f, false), ThermalStage::Warm);
  EXPECT_EQ(cpu_thermal_stage(67.9f, 82.0f, false), ThermalStage::Cool);
  EXPECT_EQ(cpu_thermal_stage(40.0f, 82.0f, true), ThermalStage::Throttle);
  // With a target of 60 the CPU stages are worked out from 70 instead, so 70 °C already throttles.
  EXPECT_EQ(cpu_thermal_stage(70.0f, 60.0f, false), ThermalStage::Throttle);  // floor of 70
  EXPECT_EQ(gpu_thermal_stage(81.0f, 76.0f, false), ThermalStage::Throttle);
  EXPECT_EQ(gpu_thermal_stage(74.0f, 76.0f, false), ThermalStage::Hot);
  EXPECT_EQ(gpu_thermal_stage(64.0f, 76.0f, false), ThermalStage::Warm);
  EXPECT_EQ(gpu_thermal_stage(63.0f, 76.0f, false), ThermalStage::Cool);
}

TEST(ThermalStages, EachDomainAgainstItsOwnTargetAndNoGpuReadingIsCool) {
  struct Case {
    float cpu_c;
    bool cpu_throttling;
    bool gpu_present;
    float gpu_c;
    bool gpu_throttling;
    ThermalStages expected;
  };
  // Targets 82 °C (CPU) and 76 °C (GPU).
  const Case cases[] = {
      {85.0f, false, true, 74.0f, false, {ThermalStage::Hot, ThermalStage::Hot}},
      {87.0f, false, true, 81.0f, false, {ThermalStage::Throttle, ThermalStage::Throttle}},
      {40.0f, true, true, 40.0f, true, {ThermalStage::Throttle, ThermalStage::Throttle}},
      {68.0f, false, true, 64.0f, false, {ThermalStage::Warm, ThermalStage::Warm}},
      {81.0f, false, true, 81.0f, false, {ThermalStage::Hot, ThermalStage::Throttle}},
      {50.0f, false, false, 95.0f, true, {ThermalStage::Cool, ThermalStage::Cool}},
  };
  for (const Case& c : cases) {
    TelemetryReading r;
    r.cpu_temp_c = c.cpu_c;
    r.cpu_throttling = c.cpu_throttling;
    r.gpu_present = c.gpu_present;
    r.gpu_temp_c = c.gpu_c;
    r.gpu_throttling = c.gpu_throttling;
    // The last row shows the GPU side ignored when no GPU is present: 95 °C with throttling still
    // gives Cool.
    EXPECT_EQ(thermal_stages(r, 82.0f, 76.0f), c.expected) << c.cpu_c << " / " << c.gpu_c;
  }
}

}  // namespace
}  // namespace corvane
