#pragma once
// The one UTF-8 decoder: every reader of UTF-8 text (the UTF-16 conversion, the JSON
// reader, the clean-up of outside text) decodes through it, so all of them agree on what
// well-formed UTF-8 is.

#include <cstddef>
#include <string_view>

namespace corvane {

struct Utf8Char {
  char32_t code_point = 0;
  std::size_t length = 0;  // bytes; 0 when the bytes are not a well-formed character
};

// The character whose encoding starts at `at` (< bytes.size()). Length 0 for a stray
// continuation byte, a truncated sequence, an overlong form, a surrogate or a code point
// above U+10FFFF.
Utf8Char decode_utf8(std::string_view bytes, std::size_t at);

}  // namespace corvane
