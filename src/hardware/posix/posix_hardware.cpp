// The native build's stand-ins for the machine-facing seams: they answer like a
// Windows machine without the features (no power plan, no elevation, no clock query),
// so that portable code can be run on a development machine.

#include "hardware/power_api.h"
#include "hardware/system_probe.h"

namespace corvane {
namespace {

constexpr std::uint32_t kNotImplemented = 120;  // ERROR_CALL_NOT_IMPLEMENTED

class UnavailablePowerApi final : public PowerApi {
 public:
  std::uint32_t get_active_scheme(std::optional<Guid>&) override { return kNotImplemented; }
  std::uint32_t read_ac_value_index(const Guid&, const Guid&, const Guid&,
                                    std::uint32_t&) override {
    return kNotImplemented;
  }
  std::uint32_t read_dc_value_index(const Guid&, const Guid&, const Guid&,
                                    std::uint32_t&) override {
    return kNotImplemented;
  }
  std::uint32_t write_ac_value_index(const Guid&, const Guid&, const Guid&,
                                     std::uint32_t) override {
    return kNotImplemented;
  }
  std::uint32_t write_dc_value_index(const Guid&, const Guid&, const Guid&,
                                     std::uint32_t) override {
    return kNotImplemented;
  }
  std::uint32_t set_active_scheme(const Guid&) override { return kNotImplemented; }
};

class MinimalSystemProbe final : public SystemProbe {
 public:
  std::optional<bool> token_elevated() override { return false; }
  std::optional<SystemTimes> system_times() override { return std::nullopt; }
  std::optional<std::vector<ProcessorPowerRecord>> processor_power() override {
    return std::nullopt;
  }
  std::optional<std::string> system_directory() override { return std::nullopt; }
};

}  // namespace

PowerApi& system_power_api() {
  static UnavailablePowerApi api;
  return api;
}

SystemProbe& system_probe() {
  static MinimalSystemProbe probe;
  return probe;
}

}  // namespace corvane
