#pragma once
// The power-management calls the power-plan back-end makes, one virtual per call, each
// returning the Win32 code of the call (0 success, 2 no such setting, 5 access denied).
// Every call passes no root power key. Tests substitute a stateful fake.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace corvane {

struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<std::uint8_t, 8> data4{};
  friend bool operator==(const Guid&, const Guid&) = default;
  friend auto operator<=>(const Guid&, const Guid&) = default;
};

namespace power_code {
inline constexpr std::uint32_t kSuccess = 0;
inline constexpr std::uint32_t kNotFound = 2;
inline constexpr std::uint32_t kAccessDenied = 5;
inline constexpr std::uint32_t kProcNotFound = 127;  // the system lacks the function
}  // namespace power_code

class PowerApi {
 public:
  virtual ~PowerApi() = default;
  // Which power-management functions this system lacks ("powrprof.dll lacks ..."), or
  // nothing when it has them all. Without them the power plan is unavailable; a call of
  // a missing function answers kProcNotFound instead of stopping the program.
  virtual std::optional<std::string> missing_functions() const { return std::nullopt; }
  // PowerGetActiveScheme. A success that hands back no scheme leaves `scheme` empty.
  virtual std::uint32_t get_active_scheme(std::optional<Guid>& scheme) = 0;
  virtual std::uint32_t read_ac_value_index(const Guid& scheme, const Guid& subgroup,
                                            const Guid& setting, std::uint32_t& value) = 0;
  virtual std::uint32_t read_dc_value_index(const Guid& scheme, const Guid& subgroup,
                                            const Guid& setting, std::uint32_t& value) = 0;
  virtual std::uint32_t write_ac_value_index(const Guid& scheme, const Guid& subgroup,
                                             const Guid& setting, std::uint32_t value) = 0;
  virtual std::uint32_t write_dc_value_index(const Guid& scheme, const Guid& subgroup,
                                             const Guid& setting, std::uint32_t value) = 0;
  virtual std::uint32_t set_active_scheme(const Guid& scheme) = 0;
};

PowerApi& system_power_api();

}  // namespace corvane
