#include <windows.h>
#include <powrprof.h>

#include "hardware/power_api.h"

namespace corvane {
namespace {

GUID to_native(const Guid& g) {
  GUID out{};
  out.Data1 = g.data1;
  out.Data2 = g.data2;
  out.Data3 = g.data3;
  for (std::size_t i = 0; i < 8; ++i) out.Data4[i] = g.data4[i];
  return out;
}

Guid from_native(const GUID& g) {
  Guid out;
  out.data1 = g.Data1;
  out.data2 = g.Data2;
  out.data3 = g.Data3;
  for (std::size_t i = 0; i < 8; ++i) out.data4[i] = g.Data4[i];
  return out;
}

class Win32PowerApi final : public PowerApi {
 public:
  std::uint32_t get_active_scheme(std::optional<Guid>& scheme) override {
    GUID* active = nullptr;
    const DWORD code = PowerGetActiveScheme(nullptr, &active);
    if (code == ERROR_SUCCESS && active) scheme = from_native(*active);
    if (active) LocalFree(active);
    return code;
  }

  std::uint32_t read_ac_value_index(const Guid& scheme, const Guid& subgroup, const Guid& setting,
                                    std::uint32_t& value) override {
    const GUID s = to_native(scheme), g = to_native(subgroup), k = to_native(setting);
    DWORD out = 0;
    const DWORD code = PowerReadACValueIndex(nullptr, &s, &g, &k, &out);
    value = out;
    return code;
  }

  std::uint32_t read_dc_value_index(const Guid& scheme, const Guid& subgroup, const Guid& setting,
                                    std::uint32_t& value) override {
    const GUID s = to_native(scheme), g = to_native(subgroup), k = to_native(setting);
    DWORD out = 0;
    const DWORD code = PowerReadDCValueIndex(nullptr, &s, &g, &k, &out);
    value = out;
    return code;
  }

  std::uint32_t write_ac_value_index(const Guid& scheme, const Guid& subgroup, const Guid& setting,
                                     std::uint32_t value) override {
    const GUID s = to_native(scheme), g = to_native(subgroup), k = to_native(setting);
    return PowerWriteACValueIndex(nullptr, &s, &g, &k, value);
  }

  std::uint32_t write_dc_value_index(const Guid& scheme, const Guid& subgroup, const Guid& setting,
                                     std::uint32_t value) override {
    const GUID s = to_native(scheme), g = to_native(subgroup), k = to_native(setting);
    return PowerWriteDCValueIndex(nullptr, &s, &g, &k, value);
  }

  std::uint32_t set_active_scheme(const Guid& scheme) override {
    const GUID s = to_native(scheme);
    return PowerSetActiveScheme(nullptr, &s);
  }
};

}  // namespace

PowerApi& system_power_api() {
  static Win32PowerApi api;
  return api;
}

}  // namespace corvane
