#pragma once
// DaemonState is the controller's state: everything the control cycle decides from and
// learns into. It is owned by the daemon thread alone (start-up builds it and hands it
// over); nothing else reads or writes it. Learned parts (bandit statistics, predictor)
// are never saved and start fresh at every start.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "algo/bandit.h"
#include "algo/neural_predictor.h"
#include "algo/policy_targets.h"
#include "algo/thermal_filter.h"
#include "algo/watchdog_domain.h"
#include "algo/thermal_mode.h"

namespace corvane {

struct AppConfig;
struct HardwareInfo;
struct TelemetryReading;

// Lowest clocks assumed at 100 % cap when the hardware reports less.
inline constexpr std::uint32_t kMinCpuBaseMhz = 3200;
inline constexpr std::uint32_t kMinGpuMaxMhz = 1800;

struct DaemonState {
  std::string decision;
  float mode_dwell_s = 0.0f;
  ThermalMode mode = ThermalMode::CoolGlide;
  ArmTable arms = kBanditArms;
  ArmStatsTable arm_stats{};
  CurrentArms current_arm{};
  std::uint64_t total_pulls = 0;
  DomainWatchdogState cpu_domain;
  DomainWatchdogState gpu_domain;
  // Why the domains were locked when their fault counts do not tell (a damaged watchdog
  // file); cleared by the unlock.
  std::optional<std::string> watchdog_lock_note;
  // The watchdog file was there at start but could not be read: its records are taken in
  // (the stricter of file and memory) once it reads, before the daemon saves it.
  bool watchdog_file_unread = false;
  // Simulation mode was forced and config.json could not take it: the watchdog file keeps
  // saying so, and the next start forces it again.
  bool simulation_owed = false;
  NeuralPredictor predictor;
  ThermalFilter filter;
  std::size_t window_arm = 0;
  RewardWindow reward_window;
  std::uint64_t wall_clock_unix = 0;
  PolicyProfile profile;
  std::uint32_t cpu_base_mhz = kMinCpuBaseMhz;
  std::uint32_t gpu_max_mhz = kMinGpuMaxMhz;
  std::int32_t last_cpu_offset_mv = 0;
  float last_cpu_cap_pct = 100.0f;
  std::int32_t last_gpu_offset_mv = 0;
  float last_gpu_cap_pct = 100.0f;
  float throttle_free_ema_pct = 100.0f;
  bool neural_switch_seen = false;

  // The state at start-up, from the (sanitised) configuration, the hardware information
  // and the first reading. The watchdog boot check may then replace both domains.
  static DaemonState create(const AppConfig& config, const HardwareInfo& hardware,
                            const TelemetryReading& first_reading);

  // Forget what was learned: fresh bandit statistics and arms, a new predictor (same
  // switch), COOL GLIDE with dwell 0, an empty reward window. The filter and the watchdog
  // domains stay.
  void reset_learned_model();

  // The user's unlock of both watchdog domains.
  void unlock_safe_mode();
};

}  // namespace corvane
