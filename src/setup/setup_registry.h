#pragma once
// The installer's per-user registry writes. Failures come back as the texts the window
// shows: "RegCreateKeyExW({key}) error {code}" and "RegSetValueExW({name}) error {code}".

#include <cstdint>
#include <string_view>

#include "core/result.h"
#include "platform/registry.h"

namespace corvane::setup {

Status set_reg_string(Registry& registry, std::string_view key, std::string_view name,
                      std::string_view text);
// Always into the uninstall entry's key.
Status set_reg_dword(Registry& registry, std::string_view name, std::uint32_t value);
// Deletes the Run value "Corvane". A value or key that is not there is success; any
// other failure is "the autostart value Corvane was not removed: error {code}".
Status remove_autostart(Registry& registry);
// Deletes the uninstall entry's key with everything below it; a missing key is success,
// any other failure "the uninstall entry {key} was not removed: error {code}".
Status remove_uninstall_entry(Registry& registry);

}  // namespace corvane::setup
