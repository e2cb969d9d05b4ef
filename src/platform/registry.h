#pragma once
// The registry as the program uses it: whole operations on one value or key, each
// opening and closing its key, returning the Win32 error code (0 success, 2 not found)
// so that callers can build their exact error texts. Keys are paths below the hive.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

enum class RegistryHive { CurrentUser, LocalMachine };

namespace reg {
inline constexpr long kSuccess = 0;
inline constexpr long kNotFound = 2;
inline constexpr long kInvalidParameter = 87;
inline constexpr std::uint32_t kTypeString = 1;        // REG_SZ
inline constexpr std::uint32_t kTypeExpandString = 2;  // REG_EXPAND_SZ
inline constexpr std::uint32_t kTypeBinary = 3;        // REG_BINARY
inline constexpr std::uint32_t kTypeDword = 4;         // REG_DWORD
}  // namespace reg

struct RegistryValue {
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;
};

class Registry {
 public:
  virtual ~Registry() = default;
  // Opens or creates the key with write access.
  virtual long create_key(RegistryHive hive, std::string_view key) = 0;
  // Whether the key can be opened with the access; kNotFound when it does not exist.
  virtual long open_key(RegistryHive hive, std::string_view key, bool write) = 0;
  virtual long set_value(RegistryHive hive, std::string_view key, std::string_view name,
                         const RegistryValue& value) = 0;
  virtual long query_value(RegistryHive hive, std::string_view key, std::string_view name,
                           RegistryValue& out) = 0;
  virtual long delete_value(RegistryHive hive, std::string_view key, std::string_view name) = 0;
  // Deletes the key with all its values and subkeys. A key that names the hive itself
  // (see names_whole_hive) is refused with kInvalidParameter.
  virtual long delete_tree(RegistryHive hive, std::string_view key) = 0;
};

// Whether a key path names nothing below the hive: empty, backslashes only, or either
// before an embedded NUL.
bool names_whole_hive(std::string_view key);

// A registry call's failure in words with its code, for texts a user reads: "access is
// denied (error 5)"; a code without common words is "error <code>".
std::string registry_error_text(long status);

// REG_SZ data: UTF-16 little-endian including the terminating NUL.
RegistryValue registry_string(std::string_view utf8);
// The units of REG_SZ/REG_EXPAND_SZ data up to the first NUL, as UTF-8.
std::string registry_string_text(const RegistryValue& value);

Registry& system_registry();

}  // namespace corvane
