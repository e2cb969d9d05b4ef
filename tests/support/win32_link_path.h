#pragma once
// The same file or folder reached through a link: Wine's Z: drive is "/", and
// /proc/self/root is a Unix link to "/", so "Z:\proc\self\root" + the Unix name of a
// path leads to it through a link. (Wine 8 cannot make a junction or a Windows symbolic
// link itself, but it follows Unix links as Windows follows junctions.) None off Wine.

#ifdef _WIN32
#include <optional>
#include <string>

namespace corvane::test {

std::optional<std::string> through_a_link(const std::string& path);

}  // namespace corvane::test
#endif
