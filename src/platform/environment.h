#pragma once
// What the program asks of its surroundings: its own path, the per-user known folders,
// environment variables and its process id. Tests substitute a fake.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// ProgramFiles is the machine's own folder from the system's records, never the
// environment variable of that name (a user can set that for every process they start,
// elevated ones included).
enum class KnownFolder { RoamingAppData, LocalAppData, ProgramFiles };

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
