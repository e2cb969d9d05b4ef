#pragma once
// Where the program keeps its files. Portable mode keeps everything in "CorvaneData"
// beside the executable; otherwise configuration goes to the roaming and exports to the
// local application-data folder, and the log and state files to %LOCALAPPDATA%\Corvane.
// These routines only compute paths; they create nothing.

#include <optional>
#include <string>

#include "platform/environment.h"

namespace corvane {

// Executable's folder + "CorvaneData"; none when the executable path is unknown or has
// no parent folder.
std::optional<std::string> portable_data_dir(const Environment& env);

// Roaming app data + corvane\Corvane\config (or the portable folder; "." when the
// per-user folders cannot be resolved).
std::string config_dir(const Environment& env, bool portable);
// Local app data + corvane\Corvane\data (or the portable folder; ".").
std::string data_dir(const Environment& env, bool portable);
// The folder of corvane.log, baseline_snapshot.json and watchdog_state.json: the data
// folder when portable or when LOCALAPPDATA is unset, else LOCALAPPDATA + "Corvane".
std::string state_dir(const Environment& env, bool portable);

// The same for this process: the system environment and the portable-mode slot.
std::string config_dir();
std::string data_dir();
std::string state_dir();

}  // namespace corvane
