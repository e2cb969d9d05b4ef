#pragma once
// The external tool ryzenadj.exe, run at a path the user configures, realises the CPU
// undervolt as an all-core Curve Optimizer count and an optional temperature limit.
// The configured path is outside input naming a program that may run elevated, so it
// is run only when it is an absolute local path (a drive letter, no UNC or device
// path, no "." or ".." step, no step ending in a blank or a dot, no control character)
// to an existing plain file named ryzenadj.exe; its arguments are built from numbers
// only. An elevated program also runs it only when the path, as written, is where the
// system finds the file and only administrators can change it (tool_trust.h).

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/child_environment.h"
#include "platform/file_system.h"
#include "platform/object_security.h"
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
// Whether a path's text may name the tool: see above (the file itself is not looked at).
bool acceptable_ryzenadj_path_text(std::string_view path);
// The trimmed path when the tool may be run (see above); none otherwise.
std::optional<std::string> usable_ryzenadj_path(const RyzenAdjBridge& bridge,
                                                const FileSystem& files);

// How the tool may be started. An elevated program starts it only after its file and
// every folder above it proved to be the ones the path names and changeable by
// administrators only, keeps them pinned (open, refusing others write and delete access)
// while it starts, and starts it by the final path that was checked.
struct ToolGate {
  bool elevated = false;
  SecurityQuery* security = nullptr;  // none: an elevated start is refused
  // Its environment and current folder; none: system_child_environment().
  std::optional<ChildEnvironment> environment = std::nullopt;
};

// The pinned file when the tool may be started through the gate (nothing is pinned when
// not elevated); otherwise the reason, as the warning text shows it.
Result<PinnedFile> pin_ryzenadj(const ToolGate& gate, const std::string& path);

// Usable, and when elevated also changeable by administrators only: what the status
// calls "verified".
bool ryzenadj_verified(const RyzenAdjBridge& bridge, const FileSystem& files, const ToolGate& gate);

// "--set-coall=" with 0x100000 + offset for an offset of -30..-1, 0 for stock.
std::string ryzenadj_coall_argument(std::int32_t co_offset);
// "--tctl-temp=" with the limit held to limits::kTctlTempC.
std::string ryzenadj_tctl_argument(std::uint32_t celsius);

struct RyzenAdjRun {
  bool started = false;  // the tool ran (it may have changed something even when it failed)
  std::optional<std::string> error;
  bool ok() const { return !error; }
};

// Starts nothing (and reports why) when an argument holds a control character or the
// gate refuses the file.
RyzenAdjRun run_ryzenadj(ProcessRunner& runner, const std::string& path,
                         const std::vector<std::string>& arguments, const ToolGate& gate,
                         std::chrono::milliseconds timeout = kRyzenAdjTimeout);

// The text when a value may be in force but the tool cannot be run to reset it.
extern const char* const kRyzenAdjResetNotRun;

// Sends the stock count. When the tool cannot be run the bridge is left as it is and
// the error says so: a value set earlier may still be in force.
RyzenAdjRun reset_ryzenadj(RyzenAdjBridge& bridge, ProcessRunner& runner, const FileSystem& files,
                           const ToolGate& gate,
                           std::chrono::milliseconds timeout = kRyzenAdjTimeout);

}  // namespace corvane
