#pragma once
// The watchdog step of --safe-stock: when watchdog_state.json loads, mark it clean and
// save it (a save error is ignored); when it is missing or unreadable, write nothing.

namespace corvane {

void mark_watchdog_clean_if_present();

}  // namespace corvane
