#pragma once
// Cleaning up text that comes from outside: tool output, driver names, registry values
// and configured paths.

#include <string>
#include <string_view>

namespace corvane {

// The text without leading and trailing Unicode white space (assumes UTF-8; a broken
// sequence is never white space).
std::string_view trim_whitespace(std::string_view text);

// The bytes decoded as UTF-8 with every invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace corvane
