#pragma once
// The watchdog's check at start-up: a probe still pending in the state file, or one
// begun in Live Hardware mode that never ended, means the previous run ended uncleanly,
// perhaps because of that very undervolt. The domain is backed off, its floor raised,
// the Simulation control mode forced and, at the third fault in a row, the domain is
// locked at stock until the user unlocks it.

#include "algo/watchdog_domain.h"
#include "config/app_config.h"
#include "daemon/watchdog_state_file.h"

namespace corvane {

inline constexpr const char* kDirtyExitEventText =
    "Dirty prior exit detected; tightened safe UV floor & forced Simulation mode.";

// Backs one faulted record off (the file's floor alone is used). Arithmetic is done in
// 64 bits, so any value a file may hold gives a result within -2^31..0. A record that is
// or becomes locked holds 0 mV.
void back_off_faulted_record(DomainWatchdogState& record);

// Replaces the fresh records by the file's (or, for a rejected file, applies the locks
// and floors it still shows) and backs off every faulted record. When one was faulted,
// the configuration's control mode becomes Simulation and the result is true: the
// caller then saves the configuration and logs kDirtyExitEventText. Writes no file.
bool watchdog_boot_check(const WatchdogFileRead& file, DomainWatchdogState& cpu,
                         DomainWatchdogState& gpu, AppConfig& config);

}  // namespace corvane
