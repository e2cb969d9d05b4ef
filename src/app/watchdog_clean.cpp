#include "app/watchdog_clean.h"

namespace corvane {

// The watchdog state file belongs to the daemon's watchdog, which brings its loader,
// its clean marking and its saver; until then there is no file to mark.
void mark_watchdog_clean_if_present() {}

}  // namespace corvane
