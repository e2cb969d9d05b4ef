/*
 * Registers, removes and reports the program's start with Windows in the current user's Run key,
 * and reads Task Manager's mark under StartupApproved. Enabling writes the expected command and
 * then clears a disabled mark. Disabling deletes only the value. The query compares the stored
 * command with the expected one after trimming, ignoring ASCII case. Registry failures other than
 * "not found" become error text naming the call and its status code.
 */
#include "startup/autostart.h"

#include <optional>
#include <vector>

#include "core/text_format.h"
#include "core/utf8_text.h"

namespace corvane {
namespace {

constexpr RegistryHive kHive = RegistryHive::CurrentUser;

// The expected command uses the path the environment reports for this executable, so a copy
// started from another place expects its own path.
Result<std::string> executable_command(const Environment& env, bool portable) {
  const auto exe = env.executable_path();
  if (!exe) {
    return make_error(
        "Failed to resolve current executable path: the system did not report the program's path");
  }
  return expected_autostart_command(*exe, portable);
}

// A missing key is no key (not an error); any other failure is the call's error text.
Result<bool> key_exists(Registry& registry, std::string_view key, bool write) {
  const long status = registry.open_key(kHive, key, write);
  if (status == reg::kSuccess) return true;
  if (status == reg::kNotFound) return false;
  return make_error(format("RegOpenKeyExW({}) failed with error {}", key, status));
}

// Gives none when the key or value is missing or the value is not binary, so only a readable
// binary value can count as a disabled mark; other failures are errors.
Result<std::optional<std::vector<std::uint8_t>>> read_startup_approved(Registry& registry) {
  auto exists = key_exists(registry, kStartupApprovedKey, false);
  if (!exists) return make_error(exists.error());
  using Bytes = std::optional<std::vector<std::uint8_t>>;
  if (!*exists) return Bytes{};
  RegistryValue value;
  const long status = registry.query_value(kHive, kStartupApprovedKey, kAutostartValueName, value);
  if (status == reg::kNotFound) return Bytes{};
  if (status != reg::kSuccess) {
    return make_error(format("RegQueryValueExW({}) binary size query failed with error {}",
                             kAutostartValueName, status));
  }
  if (value.type != reg::kTypeBinary) return Bytes{};
  return Bytes{std::move(value.data)};
}

// Disabled when the first byte's lowest bit is set: 0x03 is disabled, 0x02 is not; an empty or
// missing value is never disabled.
bool marked_disabled(const std::optional<std::vector<std::uint8_t>>& approved) {
  return approved && !approved->empty() && ((*approved)[0] & 1) != 0;
}

// Only A to Z are folded; every other byte, including those of UTF-8 multi-byte characters, must
// match exactly.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string expected_autostart_command(std::string_view exe_path, bool portable) {
  // For example "C:\Apps\corvane.exe" with portable set gives "\"C:\Apps\corvane.exe\" --minimized
  // --portable".
  return format("\"{}\" --minimized{}", exe_path, portable ? " --portable" : "");
}

Status enable_autostart(Registry& registry, const Environment& env, bool portable) {
  auto command = executable_command(env, portable);
  if (!command) return make_error(command.error());
  if (const long status = registry.create_key(kHive, kRunKey); status != reg::kSuccess) {
    return make_error(format("RegCreateKeyExW({}) failed with error {}", kRunKey, status));
  }
  const long set =
      registry.set_value(kHive, kRunKey, kAutostartValueName, registry_string(*command));
  if (set != reg::kSuccess) {
    return make_error(format("RegSetValueExW({}) failed with error {}", kAutostartValueName, set));
  }
  // Clearing a Task Manager disable is best effort: enabling has succeeded already.
  auto approved = read_startup_approved(registry);
  if (approved && marked_disabled(*approved) &&
      registry.create_key(kHive, kStartupApprovedKey) == reg::kSuccess) {
    RegistryValue mark;
    mark.type = reg::kTypeBinary;
    // Twelve bytes, 0x02 first and zeros after, which marked_disabled reads as enabled because the
    // low bit is clear.
    mark.data.assign(12, 0);
    mark.data[0] = 0x02;
    (void)registry.set_value(kHive, kStartupApprovedKey, kAutostartValueName, mark);
  }
  return ok_status();
}

Status disable_autostart(Registry& registry) {
  auto exists = key_exists(registry, kRunKey, true);
  if (!exists) return make_error(exists.error());
  // A missing Run key means there is nothing to remove.
  if (!*exists) return ok_status();
  const long status = registry.delete_value(kHive, kRunKey, kAutostartValueName);
  // A value that is already gone counts as success, so disabling twice succeeds.
  if (status == reg::kSuccess || status == reg::kNotFound) return ok_status();
  return make_error(
      format("RegDeleteValueW({}) failed with error {}", kAutostartValueName, status));
}

Result<AutostartStatus> query_autostart_status(Registry& registry, const Environment& env,
                                               bool portable) {
  auto expected = executable_command(env, portable);
  if (!expected) return make_error(expected.error());

  auto exists = key_exists(registry, kRunKey, false);
  if (!exists) return make_error(exists.error());
  std::optional<std::string> stored;
  if (*exists) {
    RegistryValue value;
    const long status = registry.query_value(kHive, kRunKey, kAutostartValueName, value);
    if (status != reg::kSuccess && status != reg::kNotFound) {
      return make_error(format("RegQueryValueExW({}) size query failed with error {}",
                               kAutostartValueName, status));
    }
    // A value of another type is treated the same as no value.
    if (status == reg::kSuccess && value.type == reg::kTypeString) {
      stored = registry_string_text(value);
    }
  }

  auto approved = read_startup_approved(registry);
  // Unlike in enable_autostart, a failed StartupApproved read fails the whole query.
  if (!approved) return make_error(approved.error());

  // Order matters: with no stored command the result is Disabled even if Task Manager marked it,
  // and a marked entry is BlockedByTaskManager even if it points elsewhere.
  if (!stored || trim_whitespace(*stored).empty())
    return AutostartStatus{AutostartStatus::Disabled{}};
  if (marked_disabled(*approved)) return AutostartStatus{AutostartStatus::BlockedByTaskManager{}};
  const std::string_view current = trim_whitespace(*stored);
  // For example, a stored " \"c:\apps\corvane.exe\" --minimized " matches the expected command for
  // C:\Apps\corvane.exe without portable; an extra " --portable" gives PathNeedsRefresh with both
  // commands.
  if (equal_ignoring_ascii_case(current, trim_whitespace(*expected))) {
    return AutostartStatus{AutostartStatus::Enabled{}};
  }
  return AutostartStatus{AutostartStatus::PathNeedsRefresh{std::string(current), *expected}};
}

}  // namespace corvane
