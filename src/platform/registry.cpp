/*
 * Helpers shared by the Registry implementations: REG_SZ data built from UTF-8 and read back as
 * UTF-8, the check that a key path names only the hive, and registry error codes put into words.
 */
#include "platform/registry.h"

#include <algorithm>

#include "core/text_format.h"
#include "core/wide_string.h"

namespace corvane {

RegistryValue registry_string(std::string_view utf8) {
  const WideBuffer wide = to_wide(utf8);
  RegistryValue value;
  value.type = reg::kTypeString;
  value.data.reserve(wide.size() * 2);
  for (char16_t unit : wide) {
    // Low byte first: 'A' (0x0041) becomes the bytes 0x41, 0x00.
    value.data.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    value.data.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return value;
}

std::string registry_string_text(const RegistryValue& value) {
  // An odd byte count rounds up: 5 bytes give 3 units, and the last unit holds only its low byte.
  std::vector<char16_t> units((value.data.size() + 1) / 2, 0);
  for (std::size_t i = 0; i < value.data.size(); ++i) {
    units[i / 2] |= static_cast<char16_t>(value.data[i] << ((i % 2) * 8));
  }
  return from_wide(units.data(), units.size());
}

bool names_whole_hive(std::string_view key) {
  // Windows sees the text up to an embedded NUL only.
  key = key.substr(0, key.find('\0'));
  // An empty key passes too, because all_of over nothing is true.
  return std::all_of(key.begin(), key.end(), [](char c) { return c == '\\'; });
}

std::string registry_error_text(long status) {
  const char* words = nullptr;
  switch (status) {
    case 2: words = "not found"; break;
    case 5: words = "access is denied"; break;
    case 87: words = "the parameter is incorrect"; break;
    case 1018: words = "the key is marked for deletion"; break;
    default: break;
  }
  if (!words) return format("error {}", status);
  return format("{} (error {})", words, status);
}

}  // namespace corvane
