/*
 * Table tests for write_gate and tctl_limit. write_gate picks Hold, Write or EnsureStock for a
 * cycle from the control mode, the thermal mode, a boot grace in whole seconds counted from
 * loop_start, and the time of the last write. tctl_limit gives a temperature limit only in the
 * clamping modes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "daemon/write_gate.h"

namespace corvane {
namespace {

// Instants are offsets from a default Instant. With loop_start at 0, now_ms is the time since the
// loop began, and a negative value puts the clock before it.
Instant at_ms(std::int64_t ms) { return Instant{} + std::chrono::milliseconds(ms); }

TEST(WriteGate, Table) {
  using enum GateAction;
  const auto live = ControlMode::LiveHardware;
  const auto sim = ControlMode::Simulation;
  const auto cool = ThermalMode::CoolGlide;
  const auto emergency = ThermalMode::EmergencyCool;
  struct Case {
    const char* name;
    ControlMode control;
    ThermalMode mode;
    std::uint64_t grace_s;
    std::optional<std::int64_t> last_write_ms;
    std::int64_t now_ms;
    GateAction action;
  } cases[] = {
      {"simulation never writes", sim, emergency, 0, std::nullopt, 60000, EnsureStock},
      {"inside the grace", live, cool, 30, std::nullopt, 29999, Hold},
      {"inside the grace, even emergency", live, emergency, 30, std::nullopt, 29999, Hold},
      {"grace counts whole seconds", live, cool, 30, std::nullopt, 30000, Write},
      {"no grace", live, cool, 0, std::nullopt, 0, Write},
      {"1.0 s after a write", live, cool, 5, 10000, 11000, Hold},
      {"1.499 s after a write", live, cool, 5, 10000, 11499, Hold},
      {"1.5 s after a write", live, cool, 5, 10000, 11500, Write},
      {"emergency writes every cycle", live, emergency, 5, 10000, 10100, Write},
      {"clock before the loop start", live, cool, 5, std::nullopt, -1000, Hold},
  };
  // The rows show that the grace outranks emergency (29999 ms holds even in EmergencyCool) and
  // that a 30 s grace opens at exactly 30000 ms. Outside emergency, writes are at least 1500 ms
  // apart: 11499 holds and 11500 writes after a write at 10000.
  for (const Case& c : cases) {
    GateInputs in;
    in.control_mode = c.control;
    in.mode = c.mode;
    in.boot_grace_seconds = c.grace_s;
    in.loop_start = at_ms(0);
    if (c.last_write_ms) in.last_write = at_ms(*c.last_write_ms);
    in.now = at_ms(c.now_ms);
    EXPECT_EQ(write_gate(in), c.action) << c.name;
  }
}

TEST(WriteGate, TemperatureLimitOnlyWhenClampingTable) {
  struct Case {
    ThermalMode mode;
    float target;
    std::optional<std::uint32_t> limit;
  } cases[] = {
      {ThermalMode::CoolGlide, 82.0f, std::nullopt}, {ThermalMode::DeepUv, 82.0f, std::nullopt},
      {ThermalMode::ThermalClamp, 82.0f, 82},        {ThermalMode::ThermalClamp, 82.5f, 83},
      {ThermalMode::EmergencyCool, 100.0f, 95},      {ThermalMode::EmergencyCool, 20.0f, 65},
      {ThermalMode::EmergencyCool, NAN, 65},
  };
  // The rows show a clamp target rounded up (82.5 gives 83). In EmergencyCool the limit is held
  // between 65 and 95 (100 gives 95, 20 gives 65), and a NaN target falls to 65.
  for (const Case& c : cases) {
    EXPECT_EQ(tctl_limit(c.mode, c.target), c.limit) << display_name(c.mode) << " " << c.target;
  }
}

}  // namespace
}  // namespace corvane
