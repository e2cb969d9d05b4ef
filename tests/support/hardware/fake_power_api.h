#pragma once
// A power plan held in memory: schemes of settings with AC and DC values, a call log
// and scripted failures.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "hardware/power_api.h"
#include "hardware/power_plan.h"

namespace corvane::test {

// "PROCTHROTTLEMAX", "PROCFREQMAX", "PROCFREQMAX1", "PERFBOOSTMODE" or "?".
std::string setting_name(const Guid& setting);

class FakePowerApi : public PowerApi {
 public:
  struct Values {
    std::optional<std::uint32_t> ac;
    std::optional<std::uint32_t> dc;
    friend bool operator==(const Values&, const Values&) = default;
  };

  // The active scheme; none makes PowerGetActiveScheme answer success without a scheme.
  std::optional<Guid> active_scheme;
  // Setting name to values, per scheme.
  std::map<Guid, std::map<std::string, Values>> schemes;
  // "<call>" or "<call> <SETTING>" to the code that call returns (nothing is changed).
  std::map<std::string, std::uint32_t> failures;
  // Every call, e.g. "PowerGetActiveScheme", "PowerReadACValueIndex PROCFREQMAX",
  // "PowerWriteDCValueIndex PROCTHROTTLEMAX=50", "PowerSetActiveScheme".
  std::vector<std::string> calls;
  // When set, every call is also appended here (one timeline with the other fakes).
  std::vector<std::string>* journal = nullptr;
  // What missing_functions() answers: a system without some power-management function.
  std::optional<std::string> missing;

  // A scheme with the usual balanced-plan values of the four settings.
  static FakePowerApi with_stock_scheme(const Guid& scheme);
  Values& value(const std::string& setting) { return schemes[*active_scheme][setting]; }
  std::vector<std::string> take_calls();

  std::optional<std::string> missing_functions() const override { return missing; }
  std::uint32_t get_active_scheme(std::optional<Guid>& scheme) override;
  std::uint32_t read_ac_value_index(const Guid& scheme, const Guid& subgroup, const Guid& setting,
                                    std::uint32_t& value) override;
  std::uint32_t read_dc_value_index(const Guid& scheme, const Guid& subgroup, const Guid& setting,
                                    std::uint32_t& value) override;
  std::uint32_t write_ac_value_index(const Guid& scheme, const Guid& subgroup, const Guid& setting,
                                     std::uint32_t value) override;
  std::uint32_t write_dc_value_index(const Guid& scheme, const Guid& subgroup, const Guid& setting,
                                     std::uint32_t value) override;
  std::uint32_t set_active_scheme(const Guid& scheme) override;

 private:
  void record(std::string call);
  std::optional<std::uint32_t> scripted(const std::string& call, const std::string& setting) const;
  std::uint32_t read(const char* call, bool ac, const Guid& scheme, const Guid& subgroup,
                     const Guid& setting, std::uint32_t& value);
  std::uint32_t write(const char* call, bool ac, const Guid& scheme, const Guid& subgroup,
                      const Guid& setting, std::uint32_t value);
};

// The scheme id the tests use: 381b4222-f694-41f0-9685-ff5bb260df2e (Balanced).
extern const Guid kBalancedScheme;

}  // namespace corvane::test
