/*
 * Maps each status alternative to its label; Disabled and any other value read "Disabled".
 */
#include "config/autostart_status.h"

namespace corvane {

std::string_view AutostartStatus::label() const {
  if (is<Enabled>()) return "Enabled (Active at Windows Login)";
  if (is<PathNeedsRefresh>()) return "Enabled (Path needs refresh)";
  if (is<BlockedByTaskManager>()) return "Blocked by Windows Task Manager";
  return "Disabled";
}

}  // namespace corvane
