/*
 * Splits and joins paths around their separators, which on Windows are both '\' and '/' and
 * elsewhere only '/'.
 */
#include "platform/paths.h"

namespace corvane {
namespace {

bool is_separator(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/';
#else
  return c == '/';
#endif
}

std::size_t last_separator(std::string_view path) {
  // Scans from the end, so the last separator is found: "a/b/c" gives index 3.
  for (std::size_t i = path.size(); i > 0; --i) {
    if (is_separator(path[i - 1])) return i - 1;
  }
  return std::string_view::npos;
}

}  // namespace

std::string join_path(std::string_view base, std::string_view component) {
  std::string out(base);
  if (!out.empty() && !is_separator(out.back())) out.push_back(kPathSeparator);
  out.append(component);
  return out;
}

std::string parent_path(std::string_view path) {
  const std::size_t at = last_separator(path);
  if (at == std::string_view::npos) return {};
  // A separator only at the start leaves the root: "/a" gives "/". "C:\a" gives "C:", without the
  // separator.
  if (at == 0) return std::string(path.substr(0, 1));  // the root itself
  return std::string(path.substr(0, at));
}

std::string file_name(std::string_view path) {
  const std::size_t at = last_separator(path);
  return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

bool is_absolute_path(std::string_view path) {
#ifdef _WIN32
  // Only a letter, a colon and a separator count, so a drive-relative "C:x" is not absolute.
  if (path.size() >= 3 && path[1] == ':' && is_separator(path[2])) {
    const char drive = path[0];
    return (drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z');
  }
  // Two leading separators mark a UNC path such as \\srv\share.
  return path.size() >= 2 && is_separator(path[0]) && is_separator(path[1]);
#else
  return !path.empty() && path[0] == '/';
#endif
}

}  // namespace corvane
