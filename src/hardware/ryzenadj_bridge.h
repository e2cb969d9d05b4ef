#pragma once
// The external tool ryzenadj.exe, run at a path the user configures, realises the CPU
// undervolt as an all-core Curve Optimizer count and an optional temperature limit.
// The configured path is outside input naming a program that may run elevated, so it
// is run only when it is an absolute path to an existing plain file named
// ryzenadj.exe; its arguments are built from numbers only.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/process_runner.h"

namespace corvane {

struct RyzenAdjBridge {
  std::string path;                     // as configured
  std::optional<std::int32_t> last_co;  // the offset last sent successfully (0 after a reset)
  bool enabled = false;
  bool applied = false;  // a non-stock value is in force
};

inline constexpr std::chrono::milliseconds kRyzenAdjTimeout{3000};

// Enabled and the trimmed path is not empty.
bool ryzenadj_configured(const RyzenAdjBridge& bridge);
// The trimmed path when the tool may be run (see above); none otherwise.
std::optional<std::string> usable_ryzenadj_path(const RyzenAdjBridge& bridge,
                                                const FileSystem& files);

// "--set-coall=" with 0x100000 + offset for an offset of -30..-1, 0 for stock.
std::string ryzenadj_coall_argument(std::int32_t co_offset);
// "--tctl-temp=" with the limit clamped to 65..95 °C.
std::string ryzenadj_tctl_argument(std::uint32_t celsius);

struct RyzenAdjRun {
  bool started = false;  // the tool ran (it may have changed something even when it failed)
  std::optional<std::string> error;
  bool ok() const { return !error; }
};

RyzenAdjRun run_ryzenadj(ProcessRunner& runner, const std::string& path,
                         const std::vector<std::string>& arguments,
                         std::chrono::milliseconds timeout = kRyzenAdjTimeout);

// The text when a value may be in force but the tool cannot be run to reset it.
extern const char* const kRyzenAdjResetNotRun;

// Sends the stock count. When the tool cannot be run the bridge is left as it is and
// the error says so: a value set earlier may still be in force.
RyzenAdjRun reset_ryzenadj(RyzenAdjBridge& bridge, ProcessRunner& runner, const FileSystem& files,
                           std::chrono::milliseconds timeout = kRyzenAdjTimeout);

}  // namespace corvane
