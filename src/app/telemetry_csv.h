#pragma once
// The telemetry history as a comma-separated text file in the data folder.

#include <deque>
#include <string>

#include "core/clock.h"
#include "daemon/shared_state.h"
#include "platform/file_system.h"

namespace corvane {

// "corvane_telemetry_%Y%m%d_%H%M%S.csv".
std::string telemetry_csv_file_name(const LocalDateTime& time);

// The header and one line per sample, oldest first, joined with "\n" (no final newline).
std::string format_telemetry_csv(const std::deque<TelemetrySample>& history);

// Writes the live history to `folder` and returns the notice: "Exported CSV to {}" or
// "CSV export failed: {}". The rows are formatted under the read lock; the write happens
// after it is released.
std::string export_telemetry_csv(const SharedStatus& status, FileSystem& fs,
                                 const std::string& folder, const Clock& clock);

}  // namespace corvane
