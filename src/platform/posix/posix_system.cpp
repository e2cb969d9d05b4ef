// The native build's stand-ins for the Windows layer, so that portable code links and
// can be exercised on a development machine. The shipped program is the Windows build.

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/environment.h"
#include "platform/memory_registry.h"
#include "platform/paths.h"
#include "platform/posix/std_file_system.h"

namespace corvane {
namespace {

class PosixEnvironment final : public Environment {
 public:
  std::optional<std::string> executable_path() const override {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(n));
  }
  std::optional<std::string> known_folder(KnownFolder folder) const override {
    if (folder == KnownFolder::ProgramFiles) return std::nullopt;  // no such folder here
    const auto home = variable("HOME");
    if (!home) return std::nullopt;
    return join_path(*home, folder == KnownFolder::RoamingAppData ? ".config" : ".local/share");
  }
  std::optional<std::string> variable(std::string_view name) const override {
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
  }
  std::uint32_t process_id() const override { return static_cast<std::uint32_t>(::getpid()); }
};

}  // namespace

FileSystem& system_file_system() {
  static StdFileSystem fs;
  return fs;
}

Environment& system_environment() {
  static PosixEnvironment env;
  return env;
}

Registry& system_registry() {
  static MemoryRegistry registry;
  return registry;
}

}  // namespace corvane
