/*
 * Turns the installer's command line into one of five run modes and builds the two version texts
 * from the carried program's size. Each argument is matched whole against fixed spellings, so
 * order and repeats make no difference.
 */
#include "setup/setup_arguments.h"

#include <algorithm>
#include <string_view>

#include "core/text_format.h"
#include "setup/setup_constants.h"

namespace corvane::setup {

SetupMode parse_setup_arguments(const std::vector<std::string>& arguments) {
  auto any = [&](std::initializer_list<std::string_view> names) {
    return std::any_of(arguments.begin(), arguments.end(), [&](const std::string& argument) {
      return std::find(names.begin(), names.end(), argument) != names.end();
    });
  };
  if (any({"--check", "--version"})) return SetupMode::PrintVersion;
  const bool uninstall = any({"--uninstall"});
  const bool silent = any({"--silent", "/S"});
  if (silent) return uninstall ? SetupMode::SilentUninstall : SetupMode::SilentInstall;
  return uninstall ? SetupMode::WindowUninstall : SetupMode::WindowInstall;
}

std::string version_line(std::size_t payload_size) {
  return format("Corvane Setup v{} (embedded corvane.exe: {} bytes)\n", kVersion, payload_size);
}

std::string payload_summary(std::size_t payload_size) {
  // The byte count is divided by 1048576 and shown with two decimals, so 3145728 bytes read as
  // "3.00 MB".
  const double megabytes = static_cast<double>(payload_size) / 1048576.0;
  return format("v{} · Windows x64 · {:.2f} MB standalone payload", kVersion, megabytes);
}

}  // namespace corvane::setup
