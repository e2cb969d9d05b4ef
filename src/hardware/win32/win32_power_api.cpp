/*
 * Adapts the powrprof.dll power-plan functions, looked up at run time and held in
 * PowrProfFunctions, to the PowerApi interface. Each method converts the portable Guid values to
 * native GUIDs and calls the matching function pointer with a null first argument. It returns that
 * function's code unchanged, or power_code::kProcNotFound when the pointer is empty, so a partly
 * resolved DLL still yields a usable object. system_power_api builds one instance from
 * system_powrprof() on first use and hands out that same reference to every later caller.
 */
#include "hardware/win32/win32_power_api.h"

#include "core/text_format.h"

namespace corvane {
namespace {

// Copies field by field, with Data4's eight bytes in order, so the native layout never has to
// match Guid's; from_native below is the exact inverse.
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

// Joins the names for a message: {"A", "B"} gives "A, B", and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) {
    if (!out.empty()) out += ", ";
    out += name;
  }
  return out;
}

class Win32PowerApi final : public PowerApi {
 public:
  explicit Win32PowerApi(PowrProfFunctions functions) : f_(std::move(functions)) {}

  // None when no plan function was reported missing; otherwise one message naming each missing
  // function.
  std::optional<std::string> missing_functions() const override {
    if (f_.missing_plan_functions.empty()) return std::nullopt;
    return format("powrprof.dll lacks {}", joined(f_.missing_plan_functions));
  }

  std::uint32_t get_active_scheme(std::optional<Guid>& scheme) override {
    if (!f_.get_active_scheme) return power_code::kProcNotFound;
    // The call hands back a GUID it allocated, which is freed with LocalFree whether or not the
    // code reports success; scheme changes only when the call succeeded and returned a non-null
    // pointer.
    GUID* active = nullptr;
    const DWORD code = f_.get_active_scheme(nullptr, &active);
    if (code == ERROR_SUCCESS && active) scheme = from_native(*active);
    if (active) LocalFree(active);
    return code;
  }

  std::uint32_t read_ac_value_index(const Guid& scheme, const Guid& subgroup, const Guid& setting,
                                    std::uint32_t& value) override {
    return read(f_.read_ac_value_index, scheme, subgroup, setting, value);
  }

  std::uint32_t read_dc_value_index(const Guid& scheme, const Guid& subgroup, const Guid& setting,
                                    std::uint32_t& value) override {
    return read(f_.read_dc_value_index, scheme, subgroup, setting, value);
  }

  std::uint32_t write_ac_value_index(const Guid& scheme, const Guid& subgroup, const Guid& setting,
                                     std::uint32_t value) override {
    return write(f_.write_ac_value_index, scheme, subgroup, setting, value);
  }

  std::uint32_t write_dc_value_index(const Guid& scheme, const Guid& subgroup, const Guid& setting,
                                     std::uint32_t value) override {
    return write(f_.write_dc_value_index, scheme, subgroup, setting, value);
  }

  std::uint32_t set_active_scheme(const Guid& scheme) override {
    if (!f_.set_active_scheme) return power_code::kProcNotFound;
    const GUID s = to_native(scheme);
    return f_.set_active_scheme(nullptr, &s);
  }

 private:
  // Shared by both read methods. value is assigned even when the returned code is a failure, so
  // callers must check the code first; out starts at 0, so a result the call did not write reads
  // as 0.
  static std::uint32_t read(PowrProfFunctions::ReadValueIndex fn, const Guid& scheme,
                            const Guid& subgroup, const Guid& setting, std::uint32_t& value) {
    if (!fn) return power_code::kProcNotFound;
    const GUID s = to_native(scheme), g = to_native(subgroup), k = to_native(setting);
    DWORD out = 0;
    const DWORD code = fn(nullptr, &s, &g, &k, &out);
    value = out;
    return code;
  }

  // Shared by both write methods; the three GUIDs are native copies that live until the call
  // returns, so passing their addresses is enough.
  static std::uint32_t write(PowrProfFunctions::WriteValueIndex fn, const Guid& scheme,
                             const Guid& subgroup, const Guid& setting, std::uint32_t value) {
    if (!fn) return power_code::kProcNotFound;
    const GUID s = to_native(scheme), g = to_native(subgroup), k = to_native(setting);
    return fn(nullptr, &s, &g, &k, value);
  }

  PowrProfFunctions f_;
};

}  // namespace

std::unique_ptr<PowerApi> make_win32_power_api(PowrProfFunctions functions) {
  return std::make_unique<Win32PowerApi>(std::move(functions));
}

// A function-local static is initialised once even under concurrent first calls and lives until
// the program ends, so all callers share this instance.
PowerApi& system_power_api() {
  static const std::unique_ptr<PowerApi> api = make_win32_power_api(system_powrprof());
  return *api;
}

}  // namespace corvane
