/*
 * Trims Unicode white space from both ends of UTF-8 text and repairs invalid UTF-8, decoding
 * through decode_utf8 so a malformed sequence is never taken for white space. The trailing trim
 * walks backward, stepping over continuation bytes to find where each character starts.
 */
#include "core/utf8_text.h"

#include "core/utf8.h"
#include "core/wide_string.h"

namespace corvane {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Exactly the code points of Unicode's White_Space property.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// The start of the code point that ends just before `end`.
std::size_t start_before(std::string_view text, std::size_t end) {
  // Steps back over at most three continuation bytes, since a character is at most four bytes;
  // after "é" (C3 A9) it lands two bytes before end.
  std::size_t at = end - 1;
  while (at > 0 && end - at < 4 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}

}  // namespace

std::string_view trim_whitespace(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const auto [c, length] = decode_utf8(text, begin);
    if (length == 0 || !is_white_space(c)) break;
    begin += length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    const std::size_t at = start_before(text, end);
    const auto [c, length] = decode_utf8(text, at);
    // A decode that does not finish exactly at end means the bytes before end are not one whole
    // character, so trimming stops.
    if (length == 0 || at + length != end || !is_white_space(c)) break;
    end = at;
  }
  return text.substr(begin, end - begin);
}

std::string utf8_lossy(std::string_view bytes) {
  // Valid input is copied as is, skipping the per-character rebuild.
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  for (std::size_t at = 0; at < bytes.size();) {
    const Utf8Char c = decode_utf8(bytes, at);
    if (c.length == 0) {
      // Each bad byte becomes its own U+FFFD, so a truncated E2 82 turns into two replacement
      // characters; that growth from one byte to three is why the reserve adds headroom.
      append_utf8(out, kReplacementCharacter);  // one byte at a time
      ++at;
    } else {
      out.append(bytes.substr(at, c.length));
      at += c.length;
    }
  }
  return out;
}

}  // namespace corvane
