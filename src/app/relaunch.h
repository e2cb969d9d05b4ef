#pragma once
// The portable half of restarting the program with administrator rights: the command
// line the elevated copy gets and the texts of a failed attempt. The Windows half
// (resolving the executable, ShellExecuteW with "runas") only calls these.

#include <cstdint>
#include <string>

#include "core/result.h"

namespace corvane {

// "--wait-pid <pid>", then " --minimized" while the window is hidden (the new copy starts
// where this one was) and " --portable" when this copy runs portable (the new copy must
// find the same configuration and data beside the executable).
std::string relaunch_parameters(std::uint32_t process_id, bool window_visible, bool portable);

// The error of a failed ShellExecuteW call (result 32 or less) with the thread's last
// error: a refused or cancelled elevation prompt (result 5, or last error 1223 or 5) reads
// "UAC elevation was cancelled or denied by the user."; anything else names both codes.
std::string relaunch_error_text(std::int64_t shell_result, std::uint32_t last_error);

// The program's own path for the elevated copy, from the system's answer (the path as
// UTF-16, or the system's error text). Errors: "Cannot resolve current executable for
// elevation: {}" and, for a path that is no valid Unicode, "Executable path contains
// invalid UTF-8".
Result<std::string> relaunch_executable_path(const Result<std::u16string>& lookup);

// ShellExecuteW reports success with a value above 32.
constexpr bool relaunch_succeeded(std::int64_t shell_result) { return shell_result > 32; }

}  // namespace corvane
