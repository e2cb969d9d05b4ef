#pragma once
// The per-user Run key, where Windows finds the programs it starts at log-on, and the
// name of this program's value there. The program registers itself under it, the
// installer writes the same value and the uninstaller removes it.

#include <string_view>

namespace corvane {

inline constexpr std::string_view kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr std::string_view kAutostartValueName = "Corvane";

}  // namespace corvane
