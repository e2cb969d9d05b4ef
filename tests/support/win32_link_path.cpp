/*
 * Prefixes Wine's Unix name of a path with the Z: route through /proc/self/root and turns its
 * slashes into backslashes; none when Wine gives no name.
 */
#ifdef _WIN32
#include "support/win32_link_path.h"

#include "support/win32_unix_link.h"

namespace corvane::test {

std::optional<std::string> through_a_link(const std::string& path) {
  const std::optional<std::string> name = wine_unix_name(path);
  if (!name) return std::nullopt;
  std::string out = "Z:\\proc\\self\\root" + *name;
  for (char& c : out) {
    if (c == '/') c = '\\';
  }
  return out;
}

}  // namespace corvane::test
#endif
