#pragma once
// The watchdog's ("boot canary's") record of one undervolt domain, CPU or GPU. It
// outlives the process in watchdog_state.json: fields are in the file's order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace corvane {

// The last decision taken for a domain. The tag is the variant's index.
struct CanaryReason {
  struct None {
    friend bool operator==(const None&, const None&) = default;
  };
  struct ProbeStarted {
    std::int32_t target_mv = 0;
    friend bool operator==(const ProbeStarted&, const ProbeStarted&) = default;
  };
  struct Validated {
    std::int32_t promoted_mv = 0;
    friend bool operator==(const Validated&, const Validated&) = default;
  };
  // Produced by no operation of this program; kept when read from the file.
  struct ThermalOrStabilityFault {
    std::int32_t rolled_back_to_mv = 0;
    friend bool operator==(const ThermalOrStabilityFault&,
                           const ThermalOrStabilityFault&) = default;
  };
  struct DirtyBootRecovery {
    std::int32_t rolled_back_to_mv = 0;
    std::int32_t new_floor_mv = 0;
    friend bool operator==(const DirtyBootRecovery&, const DirtyBootRecovery&) = default;
  };
  struct SafeModeLocked {
    std::uint32_t consecutive_faults = 0;
    friend bool operator==(const SafeModeLocked&, const SafeModeLocked&) = default;
  };
  struct UnlockedByUser {
    friend bool operator==(const UnlockedByUser&, const UnlockedByUser&) = default;
  };

  using Value = std::variant<None, ProbeStarted, Validated, ThermalOrStabilityFault,
                             DirtyBootRecovery, SafeModeLocked, UnlockedByUser>;
  Value value;

  std::size_t tag() const { return value.index(); }
  friend bool operator==(const CanaryReason&, const CanaryReason&) = default;
};

// "None", "ProbeStarted", "Validated", "ThermalOrStabilityFault", "DirtyBootRecovery",
// "SafeModeLocked", "UnlockedByUser".
std::string_view variant_name(const CanaryReason& reason);

struct DomainWatchdogState {
  std::string domain_name;                 // "CPU" or "GPU"
  std::int32_t verified_stable_mv = 0;     // deepest offset that passed a probe, <= 0
  std::optional<std::int32_t> pending_mv;  // offset on trial
  std::int32_t safe_floor_mv = 0;          // the watchdog's own floor, -150..0
  float probe_wall_s = 0.0f;
  float probe_loaded_s = 0.0f;
  float probe_low_load_s = 0.0f;
  std::uint32_t consecutive_faults = 0;
  bool safe_mode_locked = false;
  bool dirty_boot_flag = false;  // the current probe began in Live Hardware
  CanaryReason last_reason;

  // The record before any probe: the configured floor clamped to -150..0.
  static DomainWatchdogState fresh(std::string_view name, std::int32_t configured_floor_mv);

  friend bool operator==(const DomainWatchdogState&, const DomainWatchdogState&) = default;
};

}  // namespace corvane
