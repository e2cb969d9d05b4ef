/*
 * Writes and removes the installer's values under HKEY_CURRENT_USER through the Registry
 * interface, turning each status other than success into an error text. Both writes go through
 * set_value, which creates the key before setting the value. Removals count a value or key that is
 * already gone as success, so an uninstall that stopped partway can be run again.
 */
#include "setup/setup_registry.h"

#include "core/text_format.h"
#include "setup/setup_constants.h"

namespace corvane::setup {
namespace {

constexpr auto kHive = RegistryHive::CurrentUser;

Status set_value(Registry& registry, std::string_view key, std::string_view name,
                 const RegistryValue& value) {
  // Key creation and the value write each give their own error text: the first names the key, the
  // second the value.
  if (long status = registry.create_key(kHive, key); status != reg::kSuccess) {
    return make_error(format("RegCreateKeyExW({}) error {}", key, status));
  }
  if (long status = registry.set_value(kHive, key, name, value); status != reg::kSuccess) {
    return make_error(format("RegSetValueExW({}) error {}", name, status));
  }
  return ok_status();
}

}  // namespace

Status set_reg_string(Registry& registry, std::string_view key, std::string_view name,
                      std::string_view text) {
  return set_value(registry, key, name, registry_string(text));
}

Status set_reg_dword(Registry& registry, std::string_view name, std::uint32_t value) {
  RegistryValue dword;
  dword.type = reg::kTypeDword;
  // Four bytes, lowest first: 0x12345678 is stored as 78 56 34 12.
  for (int shift = 0; shift < 32; shift += 8) {
    dword.data.push_back(static_cast<std::uint8_t>(value >> shift));  // little-endian
  }
  return set_value(registry, kUninstallKey, name, dword);
}

Status remove_autostart(Registry& registry) {
  long status = registry.open_key(kHive, kRunKey, /*write=*/true);
  // When the open fails, the delete is skipped and the open's status goes through the same check.
  // So a missing Run key counts as success when the open reports kNotFound.
  if (status == reg::kSuccess) status = registry.delete_value(kHive, kRunKey, kAutostartValueName);
  if (status == reg::kSuccess || status == reg::kNotFound) return ok_status();
  return make_error(format("the autostart value {} was not removed: {}", kAutostartValueName,
                           registry_error_text(status)));
}

Status remove_uninstall_entry(Registry& registry) {
  const long status = registry.delete_tree(kHive, kUninstallKey);
  if (status == reg::kSuccess || status == reg::kNotFound) return ok_status();
  return make_error(format("the uninstall entry {} was not removed: {}", kUninstallKey,
                           registry_error_text(status)));
}

}  // namespace corvane::setup
