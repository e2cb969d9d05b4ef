#pragma once
// A request to the daemon thread. Commands are not answered (but for the emergency reset
// another process asked for): the daemon reports outcomes through the event log and the
// published status. Payload bytes carry the numbering of the shared enums.

#include <cstdint>
#include <functional>
#include <memory>
#include <variant>

#include "config/app_config.h"

namespace corvane {

struct DaemonCommand {
  struct SetControlMode {
    ControlMode mode;
    friend bool operator==(const SetControlMode&, const SetControlMode&) = default;
  };
  struct SetPolicy {
    ThermalPolicy policy;
    friend bool operator==(const SetPolicy&, const SetPolicy&) = default;
  };
  struct SetManualTargets {
    std::int32_t cpu_uv_mv;
    float cpu_cap_pct;
    std::int32_t gpu_uv_mv;
    float gpu_cap_pct;
    friend bool operator==(const SetManualTargets&, const SetManualTargets&) = default;
  };
  struct SetPollInterval {
    std::uint64_t ms;
    friend bool operator==(const SetPollInterval&, const SetPollInterval&) = default;
  };
  struct SetNeuralEnabled {
    bool enabled;
    friend bool operator==(const SetNeuralEnabled&, const SetNeuralEnabled&) = default;
  };
  struct ResetLearnedModel {
    friend bool operator==(const ResetLearnedModel&, const ResetLearnedModel&) = default;
  };
  struct UnlockSafeMode {
    friend bool operator==(const UnlockSafeMode&, const UnlockSafeMode&) = default;
  };
  struct EmergencySafeStock {
    // Told, once the reset was carried out, whether stock values came back without a
    // warning: another process waits for the answer. None for the window's own resets.
    std::shared_ptr<const std::function<void(bool restored)>> reply;
    friend bool operator==(const EmergencySafeStock&, const EmergencySafeStock&) = default;
  };
  struct UpdateConfig {
    AppConfig config;
    friend bool operator==(const UpdateConfig&, const UpdateConfig&) = default;
  };
  struct Shutdown {
    friend bool operator==(const Shutdown&, const Shutdown&) = default;
  };

  // The variant index is the command's fixed kind number (0 to 9).
  std::variant<SetControlMode, SetPolicy, SetManualTargets, SetPollInterval, SetNeuralEnabled,
               ResetLearnedModel, UnlockSafeMode, EmergencySafeStock, UpdateConfig, Shutdown>
      value;

  template <class T>
  const T* get() const {
    return std::get_if<T>(&value);
  }
  std::size_t kind() const { return value.index(); }
  friend bool operator==(const DaemonCommand&, const DaemonCommand&) = default;
};

}  // namespace corvane
