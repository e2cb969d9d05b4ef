/*
 * Tests the text format of the watchdog state file. watchdog_state_to_json must produce
 * kProbingFile byte for byte, and watchdog_state_from_json must read back every reason it writes.
 * The reader cases pin down which alternate spellings are accepted and which are rejected.
 * salvage_watchdog_state must still recover locks, floors and counts from a rejected text. The
 * image helpers are checked too: mark_clean clears only probe state, and watchdog_disk_state
 * builds the image from DaemonState.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "algo/daemon_state.h"
#include "config/app_config.h"
#include "daemon/watchdog_disk_state.h"
#include "support/fake_daemon_hardware.h"

namespace corvane {
namespace {

// The file as the daemon writes it during a CPU probe.
constexpr const char* kProbingFile = R"({
  "schema_version": 1,
  "saved_at_unix": 0,
  "clean_shutdown": false,
  "cpu": {
    "domain_name": "CPU",
    "verified_stable_mv": -20,
    "pending_mv": -25,
    "safe_floor_mv": -80,
    "probe_wall_s": 0.0,
    "probe_loaded_s": 0.0,
    "probe_low_load_s": 0.0,
    "consecutive_faults": 0,
    "safe_mode_locked": false,
    "dirty_boot_flag": true,
    "last_reason": {
      "ProbeStarted": {
        "target_mv": -25
      }
    }
  },
  "gpu": {
    "domain_name": "GPU",
    "verified_stable_mv": 0,
    "pending_mv": null,
    "safe_floor_mv": -80,
    "probe_wall_s": 0.0,
    "probe_loaded_s": 0.0,
    "probe_low_load_s": 0.0,
    "consecutive_faults": 0,
    "safe_mode_locked": false,
    "dirty_boot_flag": false,
    "last_reason": "None"
  }
})";

// Mirrors kProbingFile field by field; the first test compares the two, so one cannot change
// without the other.
WatchdogDiskState probing_image() {
  WatchdogDiskState s;
  s.clean_shutdown = false;
  s.cpu = DomainWatchdogState::fresh("CPU", -80);
  s.cpu.verified_stable_mv = -20;
  s.cpu.pending_mv = -25;
  s.cpu.dirty_boot_flag = true;
  s.cpu.last_reason.value = CanaryReason::ProbeStarted{-25};
  s.gpu = DomainWatchdogState::fresh("GPU", -80);
  return s;
}

TEST(WatchdogFileFormat, WritesTheDocumentedLayoutByteForByte) {
  auto text = watchdog_state_to_json(probing_image());
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(*text, kProbingFile);
  auto back = watchdog_state_from_json(*text);
  ASSERT_TRUE(back) << back.error();
  // Reading the text back must rebuild the same image, so writer and reader agree on every field.
  EXPECT_EQ(*back, probing_image());
}

TEST(WatchdogFileFormat, EveryReasonRoundTrips) {
  const CanaryReason reasons[] = {
      {CanaryReason::None{}},
      {CanaryReason::ProbeStarted{-25}},
      {CanaryReason::Validated{-15}},
      {CanaryReason::ThermalOrStabilityFault{-10}},
      {CanaryReason::DirtyBootRecovery{-20, -17}},
      {CanaryReason::SafeModeLocked{3}},
      {CanaryReason::UnlockedByUser{}},
  };
  for (const CanaryReason& reason : reasons) {
    WatchdogDiskState s = probing_image();
    s.gpu.last_reason = reason;
    // The largest 64-bit stamp must come back equal, so saved_at_unix cannot be narrowed on its
    // way through the text.
    s.saved_at_unix = std::numeric_limits<std::uint64_t>::max();
    auto text = watchdog_state_to_json(s);
    ASSERT_TRUE(text);
    auto back = watchdog_state_from_json(*text);
    ASSERT_TRUE(back) << variant_name(reason) << ": " << back.error();
    EXPECT_EQ(*back, s) << variant_name(reason);
  }
}

TEST(WatchdogFileFormat, NonFiniteTimersAreWrittenAsNullAndReadAsZero) {
  WatchdogDiskState s = probing_image();
  s.cpu.probe_wall_s = std::numeric_limits<float>::infinity();
  s.cpu.probe_loaded_s = std::numeric_limits<float>::quiet_NaN();
  s.cpu.probe_low_load_s = 4.5f;
  auto text = watchdog_state_to_json(s);
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("\"probe_wall_s\": null"), std::string::npos);
  auto back = watchdog_state_from_json(*text);
  ASSERT_TRUE(back) << back.error();  // the writer's own output is always read back
  EXPECT_EQ(back->cpu.probe_wall_s, 0.0f);
  EXPECT_EQ(back->cpu.probe_loaded_s, 0.0f);
  EXPECT_EQ(back->cpu.probe_low_load_s, 4.5f);
}

// A text with one replacement applied to the documented file.
std::string edited(std::string_view from, std::string_view to) {
  std::string text = kProbingFile;
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Accepted: a newer schema number, an absent pending_mv, a unit reason as a string or as an object
// with null, payloads as arrays and an unknown top-level key. Rejected: a payload reason as a bare
// string, unknown reasons, a unit reason with a payload, a wrong payload field, missing or
// duplicated keys, a count of 4294967296 (one past the 32-bit maximum) and text after the
// document.
TEST(WatchdogFileFormat, ReaderCases) {
  struct Case {
    const char* name;
    std::string text;
    bool accepted;
  };
  // The fault edit takes in the dirty_boot_flag of true so that it matches only the CPU record.
  const Case cases[] = {
      {"schema 7 is read like 1", edited("\"schema_version\": 1", "\"schema_version\": 7"), true},
      {"pending_mv absent", edited("\"pending_mv\": null,", ""), true},
      {"unit reason as object with null",
       edited("\"last_reason\": \"None\"", "\"last_reason\": {\"None\": null}"), true},
      {"unlock as bare string",
       edited("\"last_reason\": \"None\"", "\"last_reason\": \"UnlockedByUser\""), true},
      {"payload as array", edited("{\n        \"target_mv\": -25\n      }", "[-25]"), true},
      {"dirty boot payload as array",
       edited("\"last_reason\": \"None\"", "\"last_reason\": {\"DirtyBootRecovery\": [-20, -20]}"),
       true},
      {"unknown key skipped",
       edited("\"schema_version\": 1,", "\"schema_version\": 1, \"extra\": [1, {}],"), true},
      {"payload reason as bare string",
       edited("\"last_reason\": \"None\"", "\"last_reason\": \"Validated\""), false},
      {"unknown reason", edited("\"last_reason\": \"None\"", "\"last_reason\": \"Melted\""), false},
      {"unit reason with a payload",
       edited("\"last_reason\": \"None\"", "\"last_reason\": {\"None\": {}}"), false},
      {"payload field missing", edited("\"target_mv\": -25", "\"other\": -25"), false},
      {"missing key", edited("\"clean_shutdown\": false,", ""), false},
      {"duplicate key",
       edited("\"clean_shutdown\": false,", "\"clean_shutdown\": false, \"clean_shutdown\": true,"),
       false},
      {"faults beyond u32",
       edited("\"consecutive_faults\": 0,\n    \"safe_mode_locked\": false,\n    "
              "\"dirty_boot_flag\": true",
              "\"consecutive_faults\": 4294967296,\n    \"safe_mode_locked\": false,\n    "
              "\"dirty_boot_flag\": true"),
       false},
      {"trailing text", std::string(kProbingFile) + " x", false},
  };
  for (const Case& c : cases) {
    auto parsed = watchdog_state_from_json(c.text);
    EXPECT_EQ(parsed.ok(), c.accepted) << c.name << (parsed ? "" : ": " + parsed.error());
  }
}

// A record may also be a positional array in the object's key order: name, verified, pending,
// floor, three probe timers, faults, lock, dirty flag, reason. Here the null in the probe_loaded_s
// position reads as 0.
TEST(WatchdogFileFormat, RecordsInArrayForm) {
  const std::string text = edited(
      R"("gpu": {
    "domain_name": "GPU",
    "verified_stable_mv": 0,
    "pending_mv": null,
    "safe_floor_mv": -80,
    "probe_wall_s": 0.0,
    "probe_loaded_s": 0.0,
    "probe_low_load_s": 0.0,
    "consecutive_faults": 0,
    "safe_mode_locked": false,
    "dirty_boot_flag": false,
    "last_reason": "None"
  })",
      R"("gpu": ["GPU", -40, null, -90, 1.5, null, 0, 2, true, false, {"SafeModeLocked": {"consecutive_faults": 2}}])");
  auto parsed = watchdog_state_from_json(text);
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(parsed->gpu.verified_stable_mv, -40);
  EXPECT_EQ(parsed->gpu.safe_floor_mv, -90);
  EXPECT_EQ(parsed->gpu.probe_wall_s, 1.5f);
  EXPECT_EQ(parsed->gpu.probe_loaded_s, 0.0f);
  EXPECT_TRUE(parsed->gpu.safe_mode_locked);
  // The payload of the lock reason is an object with its own consecutive_faults field, read here
  // as 2.
  EXPECT_EQ(parsed->gpu.last_reason, (CanaryReason{CanaryReason::SafeModeLocked{2}}));
}

// mark_clean must reset what belongs to a probe in flight (pending offset, the three timers, the
// dirty-boot flag) and mark the shutdown clean.
TEST(WatchdogImage, MarkCleanClearsProbesOnly) {
  WatchdogDiskState s = probing_image();
  s.saved_at_unix = 1234;
  s.cpu.probe_wall_s = 12.0f;
  s.cpu.probe_loaded_s = 8.0f;
  s.cpu.probe_low_load_s = 4.0f;
  s.cpu.consecutive_faults = 2;
  s.gpu.safe_mode_locked = true;
  s.gpu.last_reason.value = CanaryReason::SafeModeLocked{3};
  mark_clean(s);
  EXPECT_TRUE(s.clean_shutdown);
  EXPECT_FALSE(s.cpu.pending_mv);
  EXPECT_EQ(s.cpu.probe_wall_s, 0.0f);
  EXPECT_EQ(s.cpu.probe_loaded_s, 0.0f);
  EXPECT_EQ(s.cpu.probe_low_load_s, 0.0f);
  EXPECT_FALSE(s.cpu.dirty_boot_flag);
  // Kept: verified offset, floor, faults, locks, reasons, time stamp.
  EXPECT_EQ(s.cpu.verified_stable_mv, -20);
  EXPECT_EQ(s.cpu.safe_floor_mv, -80);
  EXPECT_EQ(s.cpu.consecutive_faults, 2u);
  EXPECT_EQ(s.cpu.last_reason, (CanaryReason{CanaryReason::ProbeStarted{-25}}));
  EXPECT_TRUE(s.gpu.safe_mode_locked);
  EXPECT_EQ(s.saved_at_unix, 1234u);
}

// watchdog_disk_state copies both domain records and stamps schema 1 and the controller's wall
// clock. clean_shutdown is expected false for a pending GPU probe with the dirty-boot flag set,
// and true once that flag is cleared.
TEST(WatchdogImage, BuiltFromTheControllerState) {
  AppConfig config;
  DaemonState state = DaemonState::create(config, test::test_hardware_info(), test::quiet_sample());
  state.wall_clock_unix = 1700000000;
  WatchdogDiskState image = watchdog_disk_state(state);
  EXPECT_EQ(image.schema_version, 1u);
  EXPECT_EQ(image.saved_at_unix, 1700000000u);
  EXPECT_TRUE(image.clean_shutdown);
  EXPECT_EQ(image.cpu, state.cpu_domain);
  EXPECT_EQ(image.gpu, state.gpu_domain);

  state.gpu_domain.pending_mv = -5;
  state.gpu_domain.dirty_boot_flag = true;  // a probe begun in Live Hardware mode
  // Set to -5 with the flag on, the pending probe makes the image unclean.
  EXPECT_FALSE(watchdog_disk_state(state).clean_shutdown);
  state.gpu_domain.dirty_boot_flag = false;  // a probe begun in Simulation
  EXPECT_TRUE(watchdog_disk_state(state).clean_shutdown);
}

// Salvage must still report the GPU lock and saturate its count to the 32-bit maximum, while the
// CPU record keeps its unlocked state and -80 mV floor.
TEST(WatchdogSalvage, ARejectedFileStillShowsItsLocksAndFloors) {
  // Rejected: the GPU reason is not one this program knows, and its fault count is
  // beyond 32 bits.
  std::string text = edited("\"last_reason\": \"None\"", "\"last_reason\": \"FutureReason\"");
  const std::string gpu_lock = "\"safe_mode_locked\": false,\n    \"dirty_boot_flag\": false";
  // The pattern includes a dirty_boot_flag of false, which only the GPU record has, so the lock
  // lands there.
  text.replace(text.find(gpu_lock), gpu_lock.size(),
               "\"safe_mode_locked\": true,\n    \"dirty_boot_flag\": false");
  const std::string gpu_faults = "\"consecutive_faults\": 0";
  // rfind picks the last count in the text, which is the GPU's.
  text.replace(text.rfind(gpu_faults), gpu_faults.size(), "\"consecutive_faults\": 99999999999");
  ASSERT_FALSE(watchdog_state_from_json(text));
  auto salvage = salvage_watchdog_state(text);
  ASSERT_TRUE(salvage) << salvage.error();
  EXPECT_FALSE(salvage->cpu.safe_mode_locked);
  EXPECT_EQ(salvage->cpu.safe_floor_mv, -80);
  EXPECT_TRUE(salvage->gpu.safe_mode_locked);
  EXPECT_EQ(salvage->gpu.consecutive_faults, std::numeric_limits<std::uint32_t>::max());

  // Text that is not JSON at all gives salvage nothing to recover, so it fails.
  EXPECT_FALSE(salvage_watchdog_state("{ not json"));
}

}  // namespace
}  // namespace corvane
