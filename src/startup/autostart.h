#pragma once
// Starting with Windows through the per-user Run key: one string value "Corvane" holding
// the quoted executable path, --minimized and the options that decide where the settings
// live (--portable for a portable copy), so that the program Windows starts reads the
// same settings as the one that registered it. Task Manager can disable the entry with a
// binary value of the same name under StartupApproved; the state is read truthfully and
// the disabled mark is cleared when the user enables autostart again.

#include <string>
#include <string_view>

#include "config/autostart_status.h"
#include "core/result.h"
#include "platform/environment.h"
#include "platform/registry.h"
#include "platform/run_key.h"

namespace corvane {

inline constexpr std::string_view kStartupApprovedKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";

// "\"<exe>\" --minimized", followed by " --portable" for a portable copy. A stored value
// that differs from it (another copy, or the same copy in the other mode) points
// elsewhere.
std::string expected_autostart_command(std::string_view exe_path, bool portable);

Status enable_autostart(Registry& registry, const Environment& env, bool portable);
Status disable_autostart(Registry& registry);
Result<AutostartStatus> query_autostart_status(Registry& registry, const Environment& env,
                                               bool portable);

}  // namespace corvane
