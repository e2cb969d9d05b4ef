#pragma once
// The installer's fixed names: its version, the files it writes and the registry values
// it owns. Deletion only ever names these files, never a pattern or a whole folder.

#include <string_view>

#include "platform/run_key.h"

namespace corvane::setup {

inline constexpr std::string_view kVersion = "0.1.0";
inline constexpr std::string_view kPublisher = "Corvane Project";
inline constexpr std::string_view kInfoUrl = "https://corvane.invalid/about";

inline constexpr std::string_view kProgramFile = "corvane.exe";
inline constexpr std::string_view kProgramTempFile = "corvane.exe.tmp";
inline constexpr std::string_view kUninstallerFile = "uninstall.exe";
inline constexpr std::string_view kShortcutFile = "Corvane.lnk";
inline constexpr std::string_view kShortcutDescription =
    "Corvane — Anti-Overheating Undervolt & Clock Control";
// The main program's own files in the default install folder, deleted on request, in
// this order (the baseline snapshot only once the stock values are known to be back).
// config.json and the CSV exports live elsewhere and are never touched.
// watchdog_state.json stays too while it owes a forced Simulation that config.json does
// not hold yet.
inline constexpr std::string_view kSnapshotFile = "baseline_snapshot.json";
inline constexpr std::string_view kWatchdogFile = "watchdog_state.json";
inline constexpr std::string_view kDataFiles[] = {kSnapshotFile, kWatchdogFile, "corvane.log",
                                                  "corvane.previous.log"};

inline constexpr std::string_view kUninstallKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corvane";

inline constexpr std::string_view kUninstalledText =
    "Corvane uninstalled and hardware stock defaults restored.";

}  // namespace corvane::setup
