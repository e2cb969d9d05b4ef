#pragma once
// Paths are UTF-8 text joined with the platform's separator; the Windows layer turns
// them into UTF-16 at the call.

#include <string>
#include <string_view>

namespace corvane {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// base + separator + component (no doubled separator; an empty base gives the component).
std::string join_path(std::string_view base, std::string_view component);

// Everything before the last separator; empty when there is none. On Windows both
// '\\' and '/' separate.
std::string parent_path(std::string_view path);

// The last component.
std::string file_name(std::string_view path);

// Whether the path names its place without the current folder or drive: on Windows a
// drive letter followed by a separator, or a UNC path (\\server\share); elsewhere a
// leading "/".
bool is_absolute_path(std::string_view path);

}  // namespace corvane
