/*
 * Tests decoding one UTF-8 character at a byte offset, trimming of Unicode whitespace and lossy
 * repair of invalid text. decode_utf8 reports length 0 for any ill-formed sequence: overlong
 * forms, encoded surrogates, values above U+10FFFF, lead bytes F5 and up, stray or broken
 * continuation bytes, and sequences cut short. utf8_lossy writes one U+FFFD for each byte of a
 * rejected sequence and copies valid characters unchanged.
 */
#include "core/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/utf8_text.h"

namespace corvane {
namespace {

struct DecodeCase {
  const char* what;
  std::string_view bytes;
  char32_t code_point;
  std::size_t length;  // 0: not a well-formed character
};

class DecodeUtf8 : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeUtf8, ReadsOneCharacterOrRejectsIt) {
  const DecodeCase& c = GetParam();
  // Every table case decodes from offset 0; the code point is compared only when a character is
  // accepted.
  const Utf8Char decoded = decode_utf8(c.bytes, 0);
  EXPECT_EQ(decoded.length, c.length) << c.what;
  if (c.length != 0) {
    EXPECT_EQ(decoded.code_point, c.code_point) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DecodeUtf8,
    ::testing::Values(DecodeCase{"ascii", "A", U'A', 1},
                      DecodeCase{"two bytes", "\xC3\xA9", 0xE9, 2},
                      DecodeCase{"three bytes", "\xE2\x82\xAC", 0x20AC, 3},
                      DecodeCase{"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4},
                      DecodeCase{"highest code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
                      DecodeCase{"overlong space", "\xC0\xA0", 0, 0},
                      DecodeCase{"overlong three-byte slash", "\xE0\x80\xAF", 0, 0},
                      DecodeCase{"overlong four-byte", "\xF0\x8F\xBF\xBF", 0, 0},
                      DecodeCase{"surrogate", "\xED\xA0\x80", 0, 0},
                      DecodeCase{"above U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
                      DecodeCase{"lead byte F5", "\xF5\x80\x80\x80", 0, 0},
                      DecodeCase{"stray continuation", "\x80", 0, 0},
                      DecodeCase{"truncated", "\xE2\x82", 0, 0},
                      DecodeCase{"broken continuation", "\xE2\x28\xA1", 0, 0}));

TEST(DecodeUtf8At, DecodesFromTheGivenOffsetAndNeverReadsPastTheEnd) {
  // The explicit length 4 ends the view on the lead byte E2, so decoding at offset 3 must report a
  // cut-short sequence without reading past the end.
  const std::string_view text("a\xC3\xA9\xE2", 4);
  EXPECT_EQ(decode_utf8(text, 1).code_point, 0xE9u);
  EXPECT_EQ(decode_utf8(text, 1).length, 2u);
  EXPECT_EQ(decode_utf8(text, 3).length, 0u);
}

TEST(TrimWhitespace, AnOverlongSpaceIsNotWhiteSpace) {
  // Only validly encoded white space is trimmed; an overlong encoding of a space is kept as
  // ordinary bytes.
  EXPECT_EQ(trim_whitespace("\xC0\xA0x\xC0\xA0"), "\xC0\xA0x\xC0\xA0");
  EXPECT_EQ(trim_whitespace("\xE2\x80\x83 x \xE3\x80\x80"), "x");  // em space, ideographic space
}

TEST(Utf8Lossy, ReplacesEachBrokenByteAndKeepsTheRest) {
  EXPECT_EQ(utf8_lossy("ok"), "ok");
  EXPECT_EQ(utf8_lossy("a\xFF"
                       "b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(utf8_lossy("\xC0\xA0"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // overlong: two bytes, two marks
  EXPECT_EQ(utf8_lossy("\xE2\x82\xAC\xE2\x82"), "\xE2\x82\xAC\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace corvane
