/*
 * Implements the in-memory power plan. Each read and write goes through one private helper, which
 * logs the call with its setting name, checks the failures script, and only then touches the
 * schemes map. Settings are keyed by the names setting_name gives, so a GUID outside the four
 * known ones is stored and found under "?". Every call is also copied to the journal when one is
 * set.
 */
#include "support/hardware/fake_power_api.h"

#include "core/text_format.h"

namespace corvane::test {

const Guid kBalancedScheme{
    0x381b4222, 0xf694, 0x41f0, {0x96, 0x85, 0xff, 0x5b, 0xb2, 0x60, 0xdf, 0x2e}};

std::string setting_name(const Guid& setting) {
  if (setting == kProcThrottleMax) return "PROCTHROTTLEMAX";
  if (setting == kProcFreqMax) return "PROCFREQMAX";
  if (setting == kProcFreqMax1) return "PROCFREQMAX1";
  if (setting == kPerfBoostMode) return "PERFBOOSTMODE";
  return "?";
}

// Values are given AC first, then DC; for example, the boost setting reads 2 on AC and 1 on DC.
// Only the given scheme exists, and it is made active.
FakePowerApi FakePowerApi::with_stock_scheme(const Guid& scheme) {
  FakePowerApi api;
  api.active_scheme = scheme;
  auto& settings = api.schemes[scheme];
  settings["PROCTHROTTLEMAX"] = {100, 100};
  settings["PROCFREQMAX"] = {0, 0};
  settings["PROCFREQMAX1"] = {0, 0};
  settings["PERFBOOSTMODE"] = {2, 1};
  return api;
}

std::vector<std::string> FakePowerApi::take_calls() {
  std::vector<std::string> out;
  out.swap(calls);
  return out;
}

void FakePowerApi::record(std::string call) {
  if (journal) journal->push_back(call);
  calls.push_back(std::move(call));
}

// A failure keyed by call and setting wins over one keyed by the call alone. With
// "PowerReadACValueIndex PROCFREQMAX" scripted, reads of other settings still succeed. Calls
// without a setting pass an empty one, so their specific key ends in a space and only the bare
// call name matches in practice.
std::optional<std::uint32_t> FakePowerApi::scripted(const std::string& call,
                                                    const std::string& setting) const {
  if (auto it = failures.find(call + " " + setting); it != failures.end()) return it->second;
  if (auto it = failures.find(call); it != failures.end()) return it->second;
  return std::nullopt;
}

// With active_scheme empty, this returns success and resets the caller's scheme to empty.
std::uint32_t FakePowerApi::get_active_scheme(std::optional<Guid>& scheme) {
  record("PowerGetActiveScheme");
  if (auto code = scripted("PowerGetActiveScheme", "")) return *code;
  scheme = active_scheme;
  return power_code::kSuccess;
}

// Returns not-found for a subgroup other than the processor settings, an unknown scheme, a setting
// never stored, or a stored setting that lacks the side asked for. value changes only on success.
std::uint32_t FakePowerApi::read(const char* call, bool ac, const Guid& scheme,
                                 const Guid& subgroup, const Guid& setting, std::uint32_t& value) {
  const std::string name = setting_name(setting);
  record(format("{} {}", call, name));
  if (auto code = scripted(call, name)) return *code;
  // The scripted check comes first, so a failure code wins even for a wrong subgroup, and every
  // call is logged either way.
  if (subgroup != kProcessorSettingsSubgroup) return power_code::kNotFound;
  auto s = schemes.find(scheme);
  if (s == schemes.end()) return power_code::kNotFound;
  auto v = s->second.find(name);
  if (v == s->second.end()) return power_code::kNotFound;
  const auto& slot = ac ? v->second.ac : v->second.dc;
  if (!slot) return power_code::kNotFound;
  value = *slot;
  return power_code::kSuccess;
}

std::uint32_t FakePowerApi::write(const char* call, bool ac, const Guid& scheme,
                                  const Guid& subgroup, const Guid& setting, std::uint32_t value) {
  const std::string name = setting_name(setting);
  record(format("{} {}={}", call, name, value));
  if (auto code = scripted(call, name)) return *code;
  if (subgroup != kProcessorSettingsSubgroup) return power_code::kNotFound;
  // Unlike reads, writes create the scheme and setting as needed, leaving the other side empty.
  // For example, a DC-only write makes AC reads of that setting answer not-found.
  auto& slot = ac ? schemes[scheme][name].ac : schemes[scheme][name].dc;
  slot = value;
  return power_code::kSuccess;
}

std::uint32_t FakePowerApi::read_ac_value_index(const Guid& scheme, const Guid& subgroup,
                                                const Guid& setting, std::uint32_t& value) {
  return read("PowerReadACValueIndex", true, scheme, subgroup, setting, value);
}
std::uint32_t FakePowerApi::read_dc_value_index(const Guid& scheme, const Guid& subgroup,
                                                const Guid& setting, std::uint32_t& value) {
  return read("PowerReadDCValueIndex", false, scheme, subgroup, setting, value);
}
std::uint32_t FakePowerApi::write_ac_value_index(const Guid& scheme, const Guid& subgroup,
                                                 const Guid& setting, std::uint32_t value) {
  return write("PowerWriteACValueIndex", true, scheme, subgroup, setting, value);
}
std::uint32_t FakePowerApi::write_dc_value_index(const Guid& scheme, const Guid& subgroup,
                                                 const Guid& setting, std::uint32_t value) {
  return write("PowerWriteDCValueIndex", false, scheme, subgroup, setting, value);
}

// Any GUID becomes active, even one with no settings stored, after which reads answer not-found.
std::uint32_t FakePowerApi::set_active_scheme(const Guid& scheme) {
  record("PowerSetActiveScheme");
  if (auto code = scripted("PowerSetActiveScheme", "")) return *code;
  active_scheme = scheme;
  return power_code::kSuccess;
}

}  // namespace corvane::test
