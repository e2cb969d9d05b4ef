#pragma once
// Starting with Windows through the per-user Run key: one string value "Corvane" holding
// the quoted executable path and --minimized. Task Manager can disable the entry with a
// binary value of the same name under StartupApproved; the state is read truthfully and
// the disabled mark is cleared when the user enables autostart again.

#include <string>
#include <string_view>

#include "config/autostart_status.h"
#include "core/result.h"
#include "platform/environment.h"
#include "platform/registry.h"

namespace corvane {

inline constexpr std::string_view kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr std::string_view kStartupApprovedKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
inline constexpr std::string_view kAutostartValueName = "Corvane";

// "\"<exe>\" --minimized".
std::string expected_autostart_command(std::string_view exe_path);

Status enable_autostart(Registry& registry, const Environment& env);
Status disable_autostart(Registry& registry);
Result<AutostartStatus> query_autostart_status(Registry& registry, const Environment& env);

}  // namespace corvane
