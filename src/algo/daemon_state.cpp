/*
 * Builds the controller state at start-up and resets parts of it on request. create seeds both
 * watchdog domains from the configured safe floors and takes the larger of the reported clocks,
 * never below the minimum bases. reset_learned_model discards only what the bandit and the
 * predictor learned. unlock_safe_mode clears both domains and the lock note together.
 */
#include "algo/daemon_state.h"

#include <algorithm>

#include "algo/watchdog_probe.h"
#include "config/app_config.h"
#include "hardware/hardware_info.h"
#include "hardware/telemetry_reading.h"

namespace corvane {
namespace {

// Room for every decision text, so rewriting it each cycle never allocates.
constexpr std::size_t kDecisionCapacity = 256;

}  // namespace

DaemonState DaemonState::create(const AppConfig& config, const HardwareInfo& hardware,
                                const TelemetryReading& first_reading) {
  DaemonState s;
  // Reserving first keeps the later assign calls within the capacity.
  s.decision.reserve(kDecisionCapacity);
  s.decision.assign("Initialized in CoolGlide");
  s.cpu_domain = DomainWatchdogState::fresh("CPU", config.tuning.cpu_safe_floor_mv);
  s.gpu_domain = DomainWatchdogState::fresh("GPU", config.tuning.gpu_safe_floor_mv);
  s.predictor = NeuralPredictor(config.algo.experimental_neural_enabled);
  s.profile = policy_profile(config.tuning.policy);
  // The largest of the three wins: 4800 from the hardware and 0 from the reading give 4800, and
  // both 0 give 3200.
  s.cpu_base_mhz = std::max({hardware.cpu_max_mhz, first_reading.cpu_max_mhz, kMinCpuBaseMhz});
  s.gpu_max_mhz = std::max({hardware.gpu_max_mhz, first_reading.gpu_max_mhz, kMinGpuMaxMhz});
  s.neural_switch_seen = config.algo.experimental_neural_enabled;
  return s;
}

void DaemonState::reset_learned_model() {
  arm_stats = ArmStatsTable{};
  current_arm = CurrentArms{};
  total_pulls = 0;
  // The rebuilt predictor keeps the current enabled flag, so a reset never flips it and
  // neural_switch_seen stays in step with it.
  predictor = NeuralPredictor(predictor.enabled);
  mode = ThermalMode::CoolGlide;
  mode_dwell_s = 0.0f;
  decision.assign("Controller reset to CoolGlide");
  window_arm = 0;
  reward_window = RewardWindow{};
}

void DaemonState::unlock_safe_mode() {
  unlock_domain(cpu_domain);
  unlock_domain(gpu_domain);
  watchdog_lock_note.reset();
}

}  // namespace corvane
