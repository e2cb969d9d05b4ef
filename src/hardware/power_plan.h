#pragma once
// The CPU clock cap as four processor settings of the active power plan, written for
// both power sources. The stock values of the active scheme are captured once before
// the first write and written back on restore.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "hardware/power_api.h"

namespace corvane {

// GUID_PROCESSOR_SETTINGS_SUBGROUP and the four settings inside it.
extern const Guid kProcessorSettingsSubgroup;
extern const Guid kProcThrottleMax;  // maximum processor state, %
extern const Guid kProcFreqMax;      // maximum processor frequency, MHz (0 = no limit)
extern const Guid kProcFreqMax1;     // the same for the second processor class
extern const Guid kPerfBoostMode;    // processor performance boost mode

struct PowerPlanBaseline {
  std::string scheme_guid_str;
  std::optional<std::uint32_t> procfreqmax_ac;
  std::optional<std::uint32_t> procfreqmax_dc;
  std::optional<std::uint32_t> procfreqmax1_ac;
  std::optional<std::uint32_t> procfreqmax1_dc;
  std::optional<std::uint32_t> procthrottlemax_ac;
  std::optional<std::uint32_t> procthrottlemax_dc;
  std::optional<std::uint32_t> perfboostmode_ac;
  std::optional<std::uint32_t> perfboostmode_dc;
  friend bool operator==(const PowerPlanBaseline&, const PowerPlanBaseline&) = default;
};

struct PowerPlanState {
  std::optional<PowerPlanBaseline> baseline;  // captured once per controller
  std::optional<std::uint32_t> last_throttle_pct;
  std::optional<std::uint32_t> last_freq_mhz;
  bool applied = false;  // a cap is written and not yet restored
  // A cap write failed part-way: some values may be off stock although no cap is in force.
  bool partially_written = false;

  bool needs_restore() const { return applied || partially_written; }
};

struct PowerPlanError {
  enum class Kind { ElevationRequired, Win32, InvalidGuid };
  Kind kind = Kind::Win32;
  std::string message;  // ElevationRequired: the message; Win32: the call; InvalidGuid: the text
  std::uint32_t code = 0;

  // "Power plan elevation required: {}", "{} (Win32 error {})", "Invalid power scheme GUID: {}".
  std::string text() const;
  friend bool operator==(const PowerPlanError&, const PowerPlanError&) = default;
};

// The error of a failed call: ERROR_ACCESS_DENIED asks for elevation, anything else
// names the call and its code.
PowerPlanError power_call_error(std::string_view call, std::uint32_t code);

// Empty on success.
using PowerStatus = std::optional<PowerPlanError>;

template <class T>
class [[nodiscard]] PowerOutcome {
 public:
  PowerOutcome(T value) : data_(std::move(value)) {}
  PowerOutcome(PowerPlanError error) : data_(std::move(error)) {}
  bool ok() const { return data_.index() == 0; }
  const T& value() const { return std::get<0>(data_); }
  const PowerPlanError& error() const { return std::get<1>(data_); }

 private:
  std::variant<T, PowerPlanError> data_;
};

struct AcDcValues {
  std::optional<std::uint32_t> ac;
  std::optional<std::uint32_t> dc;
};

PowerOutcome<Guid> get_active_scheme(PowerApi& api);
PowerOutcome<AcDcValues> read_value_index(PowerApi& api, const Guid& scheme, const Guid& setting);
PowerStatus write_value_index(PowerApi& api, const Guid& scheme, const Guid& setting,
                              std::uint32_t ac, std::uint32_t dc);
PowerStatus write_baseline_value_index(PowerApi& api, const Guid& scheme, const Guid& setting,
                                       std::optional<std::uint32_t> ac,
                                       std::optional<std::uint32_t> dc);
PowerStatus set_active_scheme(PowerApi& api, const Guid& scheme);

// The kept baseline, or the active scheme's values read once and kept.
PowerOutcome<PowerPlanBaseline> capture_power_baseline(PowerApi& api, PowerPlanState& state);

// Writes the cap into the baseline's scheme and activates it. `wrote_any` tells whether
// any value was written before a failure (the plan may then be half changed).
PowerStatus write_cpu_cap(PowerApi& api, const PowerPlanBaseline& baseline,
                          std::uint32_t throttle_pct, std::uint32_t freq_mhz, bool& wrote_any);

// The largest PERFBOOSTMODE value Windows defines (Efficient Aggressive At Guaranteed).
inline constexpr std::uint32_t kMaxPerfBoostMode = 6;

// The stock values made safe to write: PROCTHROTTLEMAX at most 100 %, PERFBOOSTMODE at
// most kMaxPerfBoostMode. Frequencies (MHz, 0 = no limit) take any value.
PowerPlanBaseline clamped_power_baseline(PowerPlanBaseline baseline);

// Writes every present stock value back (clamped as above) and activates the scheme.
PowerStatus write_power_baseline(PowerApi& api, const PowerPlanBaseline& baseline);

// Why stock values read back from baseline_snapshot.json must not be written; none when
// they may. The file is the user's to edit, while its values are written (and its scheme
// made active) by the elevated program, so only the scheme this program recorded is
// accepted: a well-formed GUID, the same as the file's record of the captured scheme
// beside it, and the active scheme now. The program captures the active scheme and only
// ever writes and activates that one, so after an unclean exit it is still the active
// one unless the user has chosen another plan since; that plan is then left alone.
std::optional<std::string> recorded_baseline_problem(const PowerPlanBaseline& baseline,
                                                     std::string_view recorded_scheme,
                                                     const Guid& active_scheme);

// Puts the kept baseline back (nothing to do without one); on success the plan state
// holds no cap any more, on failure it is left as it was so the next restore tries again.
PowerStatus restore_power_plan(PowerApi& api, PowerPlanState& state);

PowerOutcome<Guid> parse_scheme_guid(std::string_view text);
// Lower-case 8-4-4-4-12 hexadecimal groups without braces.
std::string format_scheme_guid(const Guid& guid);

}  // namespace corvane
