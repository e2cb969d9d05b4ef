/*
 * Converts between UTF-8 and UTF-16. to_wide decodes with decode_utf8, replacing each malformed
 * byte with U+FFFD and splitting code points above U+FFFF into surrogate pairs, then appends one
 * terminating 0. from_wide stops at the first 0 or at length and encodes each unit or surrogate
 * pair with append_utf8, replacing unpaired surrogates; from_wide_strict checks the pairing first
 * and then hands the work to from_wide. is_valid_utf8 walks the bytes with the same decoder, so
 * both directions agree on what is well formed.
 */
#include "core/wide_string.h"

#include "core/utf8.h"

namespace corvane {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one character at `i`; advances `i`. Malformed sequences yield U+FFFD and
// consume one byte, so decoding always makes progress.
char32_t decode_or_replace(std::string_view s, std::size_t& i) {
  const Utf8Char c = decode_utf8(s, i);
  if (c.length == 0) {
    ++i;
    return kReplacement;
  }
  i += c.length;
  return c.code_point;
}

}  // namespace

void append_utf8(std::string& out, char32_t cp) {
  // The sequence length follows the value's range; for example U+00E9 gives C0|3 = C3, then 80|29
  // = A9.
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

WideBuffer to_wide(std::string_view utf8) {
  WideBuffer out;
  // Enough for the whole result: each code point takes no more UTF-16 units than UTF-8 bytes, and
  // the extra one holds the terminator.
  out.reserve(utf8.size() + 1);
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t cp = decode_or_replace(utf8, i);
    if (cp >= 0x10000) {
      // For U+1F600, v = 0xF600, so the high unit is D800 + 0x3D = D83D and the low unit is DC00 +
      // 0x200 = DE00.
      const char32_t v = cp - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  out.push_back(0);
  return out;
}

std::string from_wide(const char16_t* units, std::size_t length) {
  // Stopping at the first 0 lets callers pass a whole fixed-size Windows buffer with trailing
  // zeros.
  std::size_t end = 0;
  while (end < length && units[end] != 0) ++end;
  std::string out;
  // A lower bound, since a unit can take up to three bytes.
  out.reserve(end);
  for (std::size_t i = 0; i < end; ++i) {
    const char16_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 < end && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
        // The inverse of to_wide's split: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // U+1F600.
        const char32_t cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00);
        append_utf8(out, cp);
        ++i;
      } else {
        // A high surrogate without a low one becomes a single U+FFFD, and the unit after it is
        // decoded on its own.
        append_utf8(out, kReplacement);
      }
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      append_utf8(out, kReplacement);
    } else {
      append_utf8(out, u);
    }
  }
  return out;
}

std::optional<std::string> from_wide_strict(const char16_t* units, std::size_t length) {
  std::size_t end = 0;
  while (end < length && units[end] != 0) ++end;
  for (std::size_t i = 0; i < end; ++i) {
    const char16_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 < end && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
        ++i;
        continue;
      }
      return std::nullopt;
    }
    if (u >= 0xDC00 && u <= 0xDFFF) return std::nullopt;
  }
  // Reached only when every surrogate is paired, so from_wide replaces nothing here.
  return from_wide(units, end);
}

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = decode_utf8(bytes, i).length;
    // A malformed sequence stops the scan, so the loop always advances by at least one byte.
    if (length == 0) return false;
    i += length;
  }
  return true;
}

}  // namespace corvane
