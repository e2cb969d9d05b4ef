#pragma once
// UTF-8 <-> UTF-16 for every Windows call that takes or returns text. The program keeps
// all text as UTF-8; these are the only two conversions.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

using WideBuffer = std::vector<char16_t>;

// The text as UTF-16 followed by exactly one 0 unit. Invalid UTF-8 bytes become U+FFFD.
// An embedded NUL is copied, so a Windows call sees the text cut there.
WideBuffer to_wide(std::string_view utf8);

// The units up to the first 0 within `length` (all of them when there is none), decoded
// with every unpaired surrogate replaced by U+FFFD. Never reads past `length`.
std::string from_wide(const char16_t* units, std::size_t length);

// The same, but none when the units hold an unpaired surrogate (text that is not valid
// Unicode, such as a mangled command-line argument).
std::optional<std::string> from_wide_strict(const char16_t* units, std::size_t length);

// Appends the UTF-8 encoding of one code point.
void append_utf8(std::string& out, char32_t code_point);

// Whether the bytes are well-formed UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

}  // namespace corvane
