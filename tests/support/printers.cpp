/*
 * Gives GoogleTest readable printers for the program's records. AppConfig, BaselineSnapshot and
 * WatchdogDiskState print as the JSON their own serialisers produce; if serialising fails, they
 * print an angle-bracketed note carrying the serialiser's error. The other records spell out their
 * fields by name. PowerPlanBaseline borrows the snapshot printer by placing itself in an otherwise
 * default BaselineSnapshot. DomainWatchdogState prints its last reason through the CanaryReason
 * printer.
 */
#include "support/printers.h"

#include <ostream>
#include <type_traits>
#include <variant>

#include "config/app_config.h"
#include "config/config_json.h"
#include "daemon/watchdog_disk_state.h"
#include "hardware/baseline_snapshot.h"
#include "hardware/hardware_info.h"
#include "hardware/power_plan.h"

namespace corvane {
namespace {

// An empty optional prints "none"; a present value goes through its own operator<<, so T must have
// one.
template <class T>
void print_optional(std::ostream& os, const std::optional<T>& value) {
  if (value) {
    os << *value;
  } else {
    os << "none";
  }
}

// Unlike print_optional, a present text is wrapped in double quotes, so a blank text still reads
// differently from an absent one.
void print_text(std::ostream& os, const std::optional<std::string>& text) {
  if (text) {
    os << '"' << *text << '"';
  } else {
    os << "none";
  }
}

}  // namespace

void PrintTo(const AppConfig& config, std::ostream* os) {
  auto text = config_to_json(config);
  *os << (text ? *text : "<AppConfig not serialisable: " + text.error() + ">");
}

void PrintTo(const BaselineSnapshot& snapshot, std::ostream* os) {
  auto text = serialize_baseline_snapshot(snapshot);
  *os << (text ? *text : "<BaselineSnapshot not serialisable: " + text.error() + ">");
}

// The baseline is placed in the power_baselines field of a fresh snapshot, and that whole snapshot
// is printed as JSON, so its default fields show too.
void PrintTo(const PowerPlanBaseline& b, std::ostream* os) {
  BaselineSnapshot holder;
  holder.power_baselines = b;
  PrintTo(holder, os);
}

void PrintTo(const CanaryReason& reason, std::ostream* os) {
  *os << variant_name(reason);
  // Only the alternatives matched below add a brace of fields after the name; any other
  // alternative prints its name alone, because no branch matches it.
  std::visit(
      [os](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, CanaryReason::ProbeStarted>) {
          *os << "{target_mv: " << v.target_mv << "}";
        } else if constexpr (std::is_same_v<T, CanaryReason::Validated>) {
          *os << "{promoted_mv: " << v.promoted_mv << "}";
        } else if constexpr (std::is_same_v<T, CanaryReason::ThermalOrStabilityFault>) {
          *os << "{rolled_back_to_mv: " << v.rolled_back_to_mv << "}";
        } else if constexpr (std::is_same_v<T, CanaryReason::DirtyBootRecovery>) {
          *os << "{rolled_back_to_mv: " << v.rolled_back_to_mv
              << ", new_floor_mv: " << v.new_floor_mv << "}";
        } else if constexpr (std::is_same_v<T, CanaryReason::SafeModeLocked>) {
          *os << "{consecutive_faults: " << v.consecutive_faults << "}";
        }
      },
      reason.value);
}

// The domain name is put between quotes without escaping. Booleans print in the stream's current
// bool format, which is 1 or 0 unless boolalpha is set.
void PrintTo(const DomainWatchdogState& d, std::ostream* os) {
  *os << "{domain_name: \"" << d.domain_name << "\", verified_stable_mv: " << d.verified_stable_mv
      << ", pending_mv: ";
  // An unset pending value prints "none" rather than a number.
  print_optional(*os, d.pending_mv);
  *os << ", safe_floor_mv: " << d.safe_floor_mv << ", probe_wall_s: " << d.probe_wall_s
      << ", probe_loaded_s: " << d.probe_loaded_s << ", probe_low_load_s: " << d.probe_low_load_s
      << ", consecutive_faults: " << d.consecutive_faults
      << ", safe_mode_locked: " << d.safe_mode_locked << ", dirty_boot_flag: " << d.dirty_boot_flag
      << ", last_reason: ";
  // The reason is nested through its own printer, so it reads the same here as it does when
  // printed alone.
  PrintTo(d.last_reason, os);
  *os << "}";
}

void PrintTo(const WatchdogDiskState& image, std::ostream* os) {
  auto text = watchdog_state_to_json(image);
  *os << (text ? *text : "<WatchdogDiskState not serialisable: " + text.error() + ">");
}

// The three notes print quoted or as none; the flags print like the watchdog booleans.
void PrintTo(const HardwareInfo& i, std::ostream* os) {
  *os << "{gpu_name: \"" << i.gpu_name << "\", cpu_name: \"" << i.cpu_name
      << "\", boot_recovery_note: ";
  print_text(*os, i.boot_recovery_note);
  *os << ", last_hw_note: ";
  print_text(*os, i.last_hw_note);
  *os << ", stock_retry_note: ";
  print_text(*os, i.stock_retry_note);
  *os << ", gpu_max_mhz: " << i.gpu_max_mhz << ", cpu_max_mhz: " << i.cpu_max_mhz
      << ", elevated: " << i.elevated << ", nvml_loaded: " << i.nvml_loaded
      << ", nvml_write_permitted: " << i.nvml_write_permitted
      << ", powrprof_available: " << i.powrprof_available
      << ", powrprof_write_permitted: " << i.powrprof_write_permitted
      << ", ryzenadj_configured: " << i.ryzenadj_configured
      << ", ryzenadj_verified: " << i.ryzenadj_verified
      << ", boot_recovery_triggered: " << i.boot_recovery_triggered << "}";
}

}  // namespace corvane
