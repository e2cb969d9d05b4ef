#pragma once
// What the program asks of its surroundings: its own path, the per-user known folders,
// environment variables and its process id. Tests substitute a fake.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The shell's per-user folders, as the shell reports them: a Desktop redirected to
// OneDrive or by policy is where the shell says, not under the profile.
enum class KnownFolder { RoamingAppData, LocalAppData, Desktop, Programs };

class Environment {
 public:
  virtual ~Environment() = default;
  virtual std::optional<std::string> executable_path() const = 0;
  virtual std::optional<std::string> known_folder(KnownFolder folder) const = 0;
  // None when unset (an empty value is a value).
  virtual std::optional<std::string> variable(std::string_view name) const = 0;
  virtual std::uint32_t process_id() const = 0;
};

Environment& system_environment();

}  // namespace corvane
