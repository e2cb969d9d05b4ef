// The power plan's functions as this system (Wine) offers them: looked up at run time,
// so a missing one is reported instead of stopping the program.

#include <gtest/gtest.h>

#include "hardware/power_plan.h"
#include "hardware/win32/powrprof_functions.h"
#include "hardware/win32/win32_power_api.h"
#include "platform/win32/win32_library_loader.h"
#include "support/win32_temp_dir.h"

namespace corvane {
namespace {

// Every call of the interface, as the hardware controller makes them.
std::vector<std::uint32_t> call_everything(PowerApi& api) {
  const Guid scheme{0x381b4222, 0xf694, 0x41f0, {0x96, 0x85, 0xff, 0x5b, 0xb2, 0x60, 0xdf, 0x2e}};
  std::optional<Guid> active;
  std::uint32_t value = 0;
  return {api.get_active_scheme(active),
          api.read_ac_value_index(scheme, kProcessorSettingsSubgroup, kProcThrottleMax, value),
          api.read_dc_value_index(scheme, kProcessorSettingsSubgroup, kProcThrottleMax, value),
          api.write_ac_value_index(scheme, kProcessorSettingsSubgroup, kProcThrottleMax, 100),
          api.write_dc_value_index(scheme, kProcessorSettingsSubgroup, kProcThrottleMax, 100),
          api.set_active_scheme(scheme)};
}

TEST(PowerApi, EveryCallAnswersWhateverTheSystemOffers) {
  // Wine 8's powrprof.dll lacks the value-index reads and writes; a static import of them
  // ended the program at the first call.
  auto api = make_win32_power_api(system_powrprof());
  const std::vector<std::uint32_t> codes = call_everything(*api);  // no call may crash
  EXPECT_EQ(codes.size(), 6u);
  if (const auto missing = api->missing_functions()) {
    EXPECT_EQ(missing->rfind("powrprof.dll lacks ", 0), 0u) << *missing;
    EXPECT_NE(missing->find("PowerWriteACValueIndex"), std::string::npos)
        << *missing;  // as on Wine 8
  }
}

TEST(PowerApi, WithoutTheLibraryEveryFunctionIsMissingAndAnswersProcNotFound) {
  test::Win32TempDir empty;
  Win32LibraryLoader loader(empty.path());
  const PowrProfFunctions functions = resolve_powrprof(loader);
  EXPECT_EQ(functions.call_nt_power_information, nullptr);
  auto api = make_win32_power_api(functions);
  EXPECT_EQ(
      api->missing_functions(),
      "powrprof.dll lacks PowerGetActiveScheme, PowerReadACValueIndex, PowerReadDCValueIndex, "
      "PowerWriteACValueIndex, PowerWriteDCValueIndex, PowerSetActiveScheme");
  for (const std::uint32_t code : call_everything(*api)) EXPECT_EQ(code, power_code::kProcNotFound);
}

}  // namespace
}  // namespace corvane
