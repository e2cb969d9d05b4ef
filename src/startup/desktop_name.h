#pragma once

#include <string>
#include <string_view>

namespace corvane {

// Keeps ASCII letters, digits and "-"; every other character (one per code point, also
// outside ASCII) becomes "_". An empty name gives "Default".
std::string sanitize_desktop_name(std::string_view utf8_name);

}  // namespace corvane
