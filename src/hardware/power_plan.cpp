/*
 * Turns the integer codes of the PowerApi calls into PowerPlanError results and uses them to
 * capture, cap and restore four processor settings of a power scheme. capture_power_baseline reads
 * the active scheme and the stock values once and keeps them in PowerPlanState. write_cpu_cap and
 * write_power_baseline both write into the scheme named by that baseline's text GUID, so the
 * baseline must exist first. Both then activate that scheme. A setting the system reports as
 * absent (code 2) is skipped wherever write_pair or read_value_index handles it. The maximum
 * processor state in write_cpu_cap is the one place where an absent setting is an error.
 */
#include "hardware/power_plan.h"

#include <array>
#include <vector>

#include "core/hex_digit.h"
#include "core/text_format.h"
#include "core/utf8_text.h"

namespace corvane {

const Guid kProcessorSettingsSubgroup{
    0x54533251, 0x82be, 0x4824, {0x96, 0xc1, 0x47, 0xb6, 0x0b, 0x74, 0x0d, 0x00}};
const Guid kProcThrottleMax{
    0xbc5038f7, 0x23e0, 0x4960, {0x96, 0xda, 0x33, 0xab, 0xaf, 0x59, 0x35, 0xec}};
const Guid kProcFreqMax{
    0x75b0ae3f, 0xbce0, 0x45a7, {0x8c, 0x89, 0xc9, 0x61, 0x1c, 0x25, 0xe1, 0x00}};
const Guid kProcFreqMax1{
    0x75b0ae3f, 0xbce0, 0x45a7, {0x8c, 0x89, 0xc9, 0x61, 0x1c, 0x25, 0xe1, 0x01}};
const Guid kPerfBoostMode{
    0xbe337238, 0x0d82, 0x4146, {0xa9, 0x60, 0x4f, 0x37, 0x49, 0xd4, 0x70, 0xc7}};

// A kind outside the three cases falls through the switch and returns the bare message.
std::string PowerPlanError::text() const {
  switch (kind) {
    case Kind::ElevationRequired: return format("Power plan elevation required: {}", message);
    case Kind::Win32: return format("{} (Win32 error {})", message, code);
    case Kind::InvalidGuid: return format("Invalid power scheme GUID: {}", message);
  }
  return message;
}

// For example, ("PowerSetActiveScheme", 2) gives a Win32 error whose text() is
// "PowerSetActiveScheme (Win32 error 2)". Code 5 instead gives an ElevationRequired error whose
// message is a full sentence telling the user to run elevated.
PowerPlanError power_call_error(std::string_view call, std::uint32_t code) {
  if (code == power_code::kAccessDenied) {
    return PowerPlanError{
        PowerPlanError::Kind::ElevationRequired,
        format("{} returned ERROR_ACCESS_DENIED (5); run elevated to adjust Windows Power Plan.",
               call),
        code};
  }
  return PowerPlanError{PowerPlanError::Kind::Win32, std::string(call), code};
}

// A success that hands back no scheme is also reported as an error, carrying code 0.
PowerOutcome<Guid> get_active_scheme(PowerApi& api) {
  std::optional<Guid> scheme;
  const std::uint32_t code = api.get_active_scheme(scheme);
  if (code != power_code::kSuccess || !scheme)
    return power_call_error("PowerGetActiveScheme", code);
  return *scheme;
}

// Reads the AC side, then the DC side, of one setting in the processor subgroup. Code 2 leaves
// that side empty instead of failing. Any other failure returns at once, so an AC value already
// read is dropped when the DC read fails.
PowerOutcome<AcDcValues> read_value_index(PowerApi& api, const Guid& scheme, const Guid& setting) {
  AcDcValues values;
  std::uint32_t value = 0;
  std::uint32_t code = api.read_ac_value_index(scheme, kProcessorSettingsSubgroup, setting, value);
  if (code == power_code::kSuccess) {
    values.ac = value;
  } else if (code != power_code::kNotFound) {
    return power_call_error("PowerReadACValueIndex", code);
  }
  // Reset so that a successful DC call which does not set `value` reports 0, not the AC reading.
  value = 0;
  code = api.read_dc_value_index(scheme, kProcessorSettingsSubgroup, setting, value);
  if (code == power_code::kSuccess) {
    values.dc = value;
  } else if (code != power_code::kNotFound) {
    return power_call_error("PowerReadDCValueIndex", code);
  }
  return values;
}

namespace {

// A setting this system lacks counts as done, so caps and restores go on across machines that
// define fewer settings.
bool tolerated(std::uint32_t code) {
  return code == power_code::kSuccess || code == power_code::kNotFound;
}

struct WriteNames {
  std::string_view ac;
  std::string_view dc;
};

// Restore writes carry "(restore)" in their names, so the error text shows whether a cap or a
// restore failed.
constexpr WriteNames kCapWrites{"PowerWriteACValueIndex", "PowerWriteDCValueIndex"};
constexpr WriteNames kRestoreWrites{"PowerWriteACValueIndex(restore)",
                                    "PowerWriteDCValueIndex(restore)"};

// Writes only the sides that are present, AC first, and stops at the first untolerated code.
// `wrote_any` is only ever set to true, never cleared, and a tolerated code 2 sets it too. Callers
// can therefore pass the same flag through several calls and collect the result.
PowerStatus write_pair(PowerApi& api, const Guid& scheme, const Guid& setting,
                       std::optional<std::uint32_t> ac, std::optional<std::uint32_t> dc,
                       const WriteNames& names, bool& wrote_any) {
  if (ac) {
    const std::uint32_t code =
        api.write_ac_value_index(scheme, kProcessorSettingsSubgroup, setting, *ac);
    if (!tolerated(code)) return power_call_error(names.ac, code);
    wrote_any = true;
  }
  if (dc) {
    const std::uint32_t code =
        api.write_dc_value_index(scheme, kProcessorSettingsSubgroup, setting, *dc);
    if (!tolerated(code)) return power_call_error(names.dc, code);
    wrote_any = true;
  }
  return std::nullopt;
}

}  // namespace

PowerStatus write_value_index(PowerApi& api, const Guid& scheme, const Guid& setting,
                              std::uint32_t ac, std::uint32_t dc) {
  bool wrote_any = false;
  return write_pair(api, scheme, setting, ac, dc, kCapWrites, wrote_any);
}

PowerStatus write_baseline_value_index(PowerApi& api, const Guid& scheme, const Guid& setting,
                                       std::optional<std::uint32_t> ac,
                                       std::optional<std::uint32_t> dc) {
  bool wrote_any = false;
  return write_pair(api, scheme, setting, ac, dc, kRestoreWrites, wrote_any);
}

PowerStatus set_active_scheme(PowerApi& api, const Guid& scheme) {
  const std::uint32_t code = api.set_active_scheme(scheme);
  if (code != power_code::kSuccess) return power_call_error("PowerSetActiveScheme", code);
  return std::nullopt;
}

// A kept baseline is returned without any call, so values a cap has since changed are never read
// as stock. Any failure returns before state.baseline is set, so the next call tries the whole
// capture again.
PowerOutcome<PowerPlanBaseline> capture_power_baseline(PowerApi& api, PowerPlanState& state) {
  if (state.baseline) return *state.baseline;
  const auto scheme = get_active_scheme(api);
  if (!scheme.ok()) return scheme.error();
  PowerPlanBaseline baseline;
  // Holds references into `baseline`, so the loop below fills the eight fields in place.
  struct Read {
    const Guid& setting;
    std::optional<std::uint32_t>& ac;
    std::optional<std::uint32_t>& dc;
  };
  const std::array<Read, 4> reads{{
      {kProcFreqMax, baseline.procfreqmax_ac, baseline.procfreqmax_dc},
      {kProcFreqMax1, baseline.procfreqmax1_ac, baseline.procfreqmax1_dc},
      {kProcThrottleMax, baseline.procthrottlemax_ac, baseline.procthrottlemax_dc},
      {kPerfBoostMode, baseline.perfboostmode_ac, baseline.perfboostmode_dc},
  }};
  for (const Read& read : reads) {
    const auto values = read_value_index(api, scheme.value(), read.setting);
    if (!values.ok()) return values.error();
    read.ac = values.value().ac;
    read.dc = values.value().dc;
  }
  // The scheme is kept as text; the write paths parse it back with parse_scheme_guid.
  baseline.scheme_guid_str = format_scheme_guid(scheme.value());
  state.baseline = baseline;
  return baseline;
}

// Order: maximum state on AC and DC, both frequency settings, boost mode, then activation.
// `wrote_any` turns true after the first successful write, so a later failure tells the caller
// that the plan may be half changed.
PowerStatus write_cpu_cap(PowerApi& api, const PowerPlanBaseline& recorded,
                          std::uint32_t throttle_pct, std::uint32_t freq_mhz, bool& wrote_any) {
  wrote_any = false;
  // Clamping here means a boost mode restored below is never above kMaxPerfBoostMode.
  const PowerPlanBaseline baseline = clamped_power_baseline(recorded);
  const auto scheme = parse_scheme_guid(baseline.scheme_guid_str);
  if (!scheme.ok()) return scheme.error();
  const Guid& guid = scheme.value();

  // The maximum processor state is the cap itself: a missing setting is an error here.
  std::uint32_t code =
      api.write_ac_value_index(guid, kProcessorSettingsSubgroup, kProcThrottleMax, throttle_pct);
  if (code != power_code::kSuccess) return power_call_error("PowerWriteACValueIndex", code);
  wrote_any = true;
  code = api.write_dc_value_index(guid, kProcessorSettingsSubgroup, kProcThrottleMax, throttle_pct);
  if (code != power_code::kSuccess) return power_call_error("PowerWriteDCValueIndex", code);

  for (const Guid* setting : {&kProcFreqMax, &kProcFreqMax1}) {
    if (auto failed = write_pair(api, guid, *setting, freq_mhz, freq_mhz, kCapWrites, wrote_any)) {
      return failed;
    }
  }

  // Boost mode is a refinement: its failure neither stops the cap nor warns.
  bool ignored = false;
  // Below 75 % boost is turned off, for example at 60 % both sides are written as 0. At 75 % or
  // more the stock mode is written back only when both sides were recorded. Neither write touches
  // `wrote_any`.
  if (throttle_pct < 75) {
    (void)write_pair(api, guid, kPerfBoostMode, 0u, 0u, kCapWrites, ignored);
  } else if (baseline.perfboostmode_ac && baseline.perfboostmode_dc) {
    (void)write_pair(api, guid, kPerfBoostMode, baseline.perfboostmode_ac,
                     baseline.perfboostmode_dc, kCapWrites, ignored);
  }
  return set_active_scheme(api, guid);
}

// For example, a recorded procthrottlemax_ac of 150 becomes 100, while an empty value stays empty.
PowerPlanBaseline clamped_power_baseline(PowerPlanBaseline baseline) {
  const auto at_most = [](std::optional<std::uint32_t>& value, std::uint32_t limit) {
    if (value && *value > limit) value = limit;
  };
  at_most(baseline.procthrottlemax_ac, 100);
  at_most(baseline.procthrottlemax_dc, 100);
  at_most(baseline.perfboostmode_ac, kMaxPerfBoostMode);
  at_most(baseline.perfboostmode_dc, kMaxPerfBoostMode);
  return baseline;
}

// Runs three checks in order and reports only the first that fails. The GUIDs are compared after
// parsing, so braces, case and surrounding blanks do not matter: "{ABC…}" and "abc…" match.
std::optional<std::string> recorded_baseline_problem(const PowerPlanBaseline& baseline,
                                                     std::string_view recorded_scheme,
                                                     const Guid& active_scheme) {
  const auto refused = [&](std::string_view why) {
    return format(
        "Power plan recovery skipped: the recorded scheme {} {}; its values were not written "
        "back",
        baseline.scheme_guid_str, why);
  };
  const auto scheme = parse_scheme_guid(baseline.scheme_guid_str);
  if (!scheme.ok()) return refused("is not a well-formed scheme GUID");
  const auto recorded = parse_scheme_guid(recorded_scheme);
  if (!recorded.ok() || !(recorded.value() == scheme.value())) {
    return refused(
        format("differs from the captured scheme the file records ({})", recorded_scheme));
  }
  if (!(scheme.value() == active_scheme)) {
    return refused(format("is not the active scheme ({})", format_scheme_guid(active_scheme)));
  }
  return std::nullopt;
}

// Writes the settings in the order maximum state, frequency, second frequency, boost, and skips
// any side that is empty. The first failure returns with the earlier settings already written back
// and the scheme not activated.
PowerStatus write_power_baseline(PowerApi& api, const PowerPlanBaseline& recorded) {
  const PowerPlanBaseline baseline = clamped_power_baseline(recorded);
  const auto scheme = parse_scheme_guid(baseline.scheme_guid_str);
  if (!scheme.ok()) return scheme.error();
  struct Stored {
    const Guid& setting;
    std::optional<std::uint32_t> ac;
    std::optional<std::uint32_t> dc;
  };
  const std::array<Stored, 4> values{{
      {kProcThrottleMax, baseline.procthrottlemax_ac, baseline.procthrottlemax_dc},
      {kProcFreqMax, baseline.procfreqmax_ac, baseline.procfreqmax_dc},
      {kProcFreqMax1, baseline.procfreqmax1_ac, baseline.procfreqmax1_dc},
      {kPerfBoostMode, baseline.perfboostmode_ac, baseline.perfboostmode_dc},
  }};
  bool wrote_any = false;
  for (const Stored& value : values) {
    if (auto failed = write_pair(api, scheme.value(), value.setting, value.ac, value.dc,
                                 kRestoreWrites, wrote_any)) {
      return failed;
    }
  }
  return set_active_scheme(api, scheme.value());
}

// state.baseline itself is kept, so a later cap and restore use the same stock values. A failure
// returns before the flags are cleared, so needs_restore() stays true.
PowerStatus restore_power_plan(PowerApi& api, PowerPlanState& state) {
  if (state.baseline) {
    if (auto failed = write_power_baseline(api, *state.baseline)) return failed;
  }
  state.applied = false;
  state.partially_written = false;
  state.last_throttle_pct.reset();
  state.last_freq_mhz.reset();
  return std::nullopt;
}

namespace {

// Shifts in four bits per digit, so "0d00" gives 0x0d00. An empty string gives 0 and true. Every
// caller passes at most 8 digits, so the value always fits.
bool parse_hex(std::string_view digits, std::uint64_t& out) {
  out = 0;
  for (char c : digits) {
    const int d = hex_digit_value(c);
    if (d < 0) return false;
    out = (out << 4) | static_cast<std::uint64_t>(d);
  }
  return true;
}

}  // namespace

// Strips any run of braces at either end after trimming. It then needs exactly five dash-separated
// groups of 8, 4, 4, 4 and 12 hex digits; "a-b" or a sixth group is rejected. The error carries
// the untrimmed input and code 0.
PowerOutcome<Guid> parse_scheme_guid(std::string_view text) {
  const PowerPlanError invalid{PowerPlanError::Kind::InvalidGuid, std::string(text), 0};
  std::string_view body = trim_whitespace(text);
  while (!body.empty() && (body.front() == '{' || body.front() == '}')) body.remove_prefix(1);
  while (!body.empty() && (body.back() == '{' || body.back() == '}')) body.remove_suffix(1);

  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dash = body.find('-', start);
    // When no dash remains, npos as the length takes the rest of the body.
    parts.push_back(body.substr(start, dash == std::string_view::npos ? dash : dash - start));
    if (dash == std::string_view::npos) break;
    start = dash + 1;
  }
  static constexpr std::array<std::size_t, 5> kLengths{8, 4, 4, 4, 12};
  if (parts.size() != kLengths.size()) return invalid;
  for (std::size_t i = 0; i < kLengths.size(); ++i) {
    if (parts[i].size() != kLengths[i]) return invalid;
  }
  Guid guid;
  std::uint64_t value = 0;
  if (!parse_hex(parts[0], value)) return invalid;
  guid.data1 = static_cast<std::uint32_t>(value);
  if (!parse_hex(parts[1], value)) return invalid;
  guid.data2 = static_cast<std::uint16_t>(value);
  if (!parse_hex(parts[2], value)) return invalid;
  guid.data3 = static_cast<std::uint16_t>(value);
  // The last two groups form 16 digits, and pair i (characters 2i and 2i+1) becomes data4[i].
  const std::string tail = std::string(parts[3]) + std::string(parts[4]);
  for (std::size_t i = 0; i < guid.data4.size(); ++i) {
    if (!parse_hex(std::string_view(tail).substr(i * 2, 2), value)) return invalid;
    guid.data4[i] = static_cast<std::uint8_t>(value);
  }
  return guid;
}

// Produces the form parse_scheme_guid reads back into an equal Guid.
std::string format_scheme_guid(const Guid& g) {
  return format("{:08x}-{:04x}-{:04x}-{:02x}{:02x}-{:02x}{:02x}{:02x}{:02x}{:02x}{:02x}", g.data1,
                g.data2, g.data3, g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4],
                g.data4[5], g.data4[6], g.data4[7]);
}

}  // namespace corvane
