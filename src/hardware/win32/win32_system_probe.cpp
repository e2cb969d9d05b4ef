/*
 * Implements SystemProbe on Windows. It covers token elevation, cumulative idle, kernel and user
 * times, per-processor frequency records from CallNtPowerInformation, the system folder, and
 * milliseconds since boot. Each query stands alone and returns none when its call fails, and
 * system_probe() hands out one function-local instance shared by all callers.
 */
#include <windows.h>

#include <algorithm>

#include "core/wide_string.h"
#include "hardware/system_probe.h"
#include "hardware/win32/powrprof_functions.h"
#include "platform/win32/process_token.h"

namespace corvane {
namespace {

// The record CallNtPowerInformation(ProcessorInformation) fills, 24 bytes per processor;
// MinGW's headers do not declare it.
struct ProcessorPowerInformation {
  ULONG Number;
  ULONG MaxMhz;
  ULONG CurrentMhz;
  ULONG MhzLimit;
  ULONG MaxIdleState;
  ULONG CurrentIdleState;
};
// Pins the 24-byte stride that the buffer length passed to CallNtPowerInformation is computed
// from.
static_assert(sizeof(ProcessorPowerInformation) == 24);

// FILETIME splits a 64-bit count into two 32-bit halves; the high half shifted up 32 and OR'd with
// the low half rebuilds it, e.g. high 1 and low 5 give 4294967301.
std::uint64_t ticks(const FILETIME& t) {
  return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

class Win32SystemProbe final : public SystemProbe {
 public:
  std::optional<bool> token_elevated() override { return win32::token_elevation(); }

  std::optional<SystemTimes> system_times() override {
    FILETIME idle{}, kernel{}, user{};
    if (!GetSystemTimes(&idle, &kernel, &user)) return std::nullopt;
    return SystemTimes{ticks(idle), ticks(kernel), ticks(user)};
  }

  std::optional<std::vector<ProcessorPowerRecord>> processor_power() override {
    const auto call = system_powrprof().call_nt_power_information;
    if (!call) return std::nullopt;
    // At least one record even if the count comes back 0, so the buffer is never empty; its byte
    // length is count × 24, e.g. 8 processors give 192.
    const DWORD count = std::max<DWORD>(1, GetActiveProcessorCount(ALL_PROCESSOR_GROUPS));
    std::vector<ProcessorPowerInformation> records(count, ProcessorPowerInformation{});
    const LONG status =
        call(ProcessorInformation, nullptr, 0, records.data(),
             static_cast<ULONG>(records.size() * sizeof(ProcessorPowerInformation)));
    // Status 0 is success; any other status discards the whole buffer rather than returning
    // records that may be only partly filled.
    if (status != 0) return std::nullopt;
    std::vector<ProcessorPowerRecord> out;
    out.reserve(records.size());
    for (const auto& r : records) {
      out.push_back(
          {r.Number, r.MaxMhz, r.CurrentMhz, r.MhzLimit, r.MaxIdleState, r.CurrentIdleState});
    }
    return out;
  }

  std::optional<std::string> system_directory() override {
    wchar_t buffer[MAX_PATH + 1];
    const UINT length = GetSystemDirectoryW(buffer, MAX_PATH + 1);
    // 0 means failure, and a result above MAX_PATH is the size the path would have needed, so it
    // did not fit; both give none.
    if (length == 0 || length > MAX_PATH) return std::nullopt;
    return from_wide(reinterpret_cast<const char16_t*>(buffer), length);
  }

  std::optional<std::chrono::milliseconds> uptime() override {
    return std::chrono::milliseconds(static_cast<std::int64_t>(GetTickCount64()));
  }
};

}  // namespace

SystemProbe& system_probe() {
  static Win32SystemProbe probe;
  return probe;
}

}  // namespace corvane
