#pragma once
// A request to the daemon thread. Commands are never answered: the daemon reports
// outcomes through the event log and the published status. Payload bytes carry the
// numbering of the shared enums.

#include <cstdint>
#include <variant>

#include "config/app_config.h"

namespace corvane {

struct DaemonCommand {
  struct SetControlMode {
    ControlMode mode;
  };
  struct SetPolicy {
    ThermalPolicy policy;
  };
  struct SetManualTargets {
    std::int32_t cpu_uv_mv;
    float cpu_cap_pct;
    std::int32_t gpu_uv_mv;
    float gpu_cap_pct;
  };
  struct SetPollInterval {
    std::uint64_t ms;
  };
  struct SetNeuralEnabled {
    bool enabled;
  };
  struct ResetLearnedModel {};
  struct UnlockSafeMode {};
  struct EmergencySafeStock {};
  struct UpdateConfig {
    AppConfig config;
  };
  struct Shutdown {};

  // The variant index is the command's fixed kind number (0 to 9).
  std::variant<SetControlMode, SetPolicy, SetManualTargets, SetPollInterval, SetNeuralEnabled,
               ResetLearnedModel, UnlockSafeMode, EmergencySafeStock, UpdateConfig, Shutdown>
      value;

  template <class T>
  const T* get() const {
    return std::get_if<T>(&value);
  }
  std::size_t kind() const { return value.index(); }
};

}  // namespace corvane
