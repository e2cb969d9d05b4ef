#include "startup/desktop_name.h"

namespace corvane {

std::string sanitize_desktop_name(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const bool keep =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    if (keep) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    out.push_back('_');
    // Skip the continuation bytes of a multi-byte character: one "_" per character.
    while (i + 1 < name.size() && (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80) ++i;
  }
  return out.empty() ? "Default" : out;
}

}  // namespace corvane
