#pragma once
// The installer's command line. Arguments are compared whole and case-sensitively; their
// position and repetition do not matter and anything else is ignored.

#include <cstddef>
#include <string>
#include <vector>

namespace corvane::setup {

enum class SetupMode {
  PrintVersion,     // --check or --version, whatever else is given
  SilentInstall,    // --silent or /S
  SilentUninstall,  // --uninstall with --silent or /S
  WindowInstall,    // nothing of the above
  WindowUninstall,  // --uninstall alone
};

SetupMode parse_setup_arguments(const std::vector<std::string>& arguments);

// "Corvane Setup v0.1.0 (embedded corvane.exe: {} bytes)\n" with the carried program's size.
std::string version_line(std::size_t payload_size);

// The header's "v0.1.0 · Windows x64 · {:.2f} MB standalone payload".
std::string payload_summary(std::size_t payload_size);

}  // namespace corvane::setup
