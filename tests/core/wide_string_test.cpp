/*
 * Tests conversion between UTF-8 and UTF-16 buffers. to_wide always ends its buffer with one zero,
 * copies embedded NULs, turns characters above U+FFFF into surrogate pairs and each invalid byte
 * into U+FFFD. from_wide stops at the given length or the first zero, whichever comes first, and
 * replaces unpaired surrogates. from_wide_strict instead returns nullopt when an unpaired
 * surrogate appears before the terminator.
 */
#include "core/wide_string.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Even empty input yields a one-element buffer holding only the terminator.
TEST(ToWide, EmptyTextIsTheTerminatorAlone) { EXPECT_EQ(to_wide(""), WideBuffer{0}); }

TEST(ToWide, AsciiWordGetsOneTerminator) {
  const WideBuffer wide = to_wide("Corvane");
  ASSERT_EQ(wide.size(), 8u);
  EXPECT_EQ(std::u16string(wide.begin(), wide.end() - 1), u"Corvane");
  EXPECT_EQ(wide.back(), 0);
}

TEST(ToWide, AstralCharacterBecomesSurrogatePair) {
  const WideBuffer wide = to_wide("\xF0\x9F\x98\x80");  // U+1F600
  EXPECT_EQ(wide, (WideBuffer{0xD83D, 0xDE00, 0}));
}

TEST(ToWide, EmbeddedNulIsCopied) {
  const WideBuffer wide = to_wide(std::string_view("a\0b", 3));
  EXPECT_EQ(wide, (WideBuffer{u'a', 0, u'b', 0}));
}

TEST(ToWide, InvalidBytesBecomeReplacementCharacters) {
  EXPECT_EQ(to_wide("a\xFF"), (WideBuffer{u'a', 0xFFFD, 0}));
  EXPECT_EQ(to_wide("\xE2\x82"), (WideBuffer{0xFFFD, 0xFFFD, 0}));  // truncated sequence
  // The overlong pair becomes two replacement characters, one per byte, as in the truncated case.
  EXPECT_EQ(to_wide("\xC0\xAF"), (WideBuffer{0xFFFD, 0xFFFD, 0}));  // overlong
}

TEST(FromWide, StopsAtLengthWithoutTerminator) {
  const char16_t units[5] = {u'h', u'e', u'l', u'l', u'o'};
  EXPECT_EQ(from_wide(units, 5), "hello");
}

TEST(FromWide, StopsAtFirstZero) {
  const char16_t units[5] = {u'a', u'b', 0, u'c', u'd'};
  EXPECT_EQ(from_wide(units, 5), "ab");
}

TEST(FromWide, UnpairedSurrogatesBecomeReplacement) {
  const char16_t lone_high[1] = {0xD83D};
  EXPECT_EQ(from_wide(lone_high, 1), "\xEF\xBF\xBD");
  const char16_t lone_low[2] = {0xDE00, u'x'};
  EXPECT_EQ(from_wide(lone_low, 2), "\xEF\xBF\xBDx");
}

TEST(FromWide, RoundTripsAstralAndAccentedText) {
  const std::string text = "C:\\Users\\J\xC3\xBCrgen\\\xF0\x9F\x98\x80";
  const WideBuffer wide = to_wide(text);
  // The size passed includes the terminator; from_wide stops at that zero, so the round trip is
  // exact.
  EXPECT_EQ(from_wide(wide.data(), wide.size()), text);
}

TEST(Utf8Validation, Table) {
  struct Case {
    std::string_view bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain", true},
      {"\xC2\xB0", true},           // °
      {"\xEF\xBF\xBD", true},       // a literal U+FFFD
      {"\xED\xA0\x80", false},      // encoded surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xC2", false},              // truncated
      {"\x80", false},              // stray continuation byte
  };
  for (const Case& c : cases) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.bytes;
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST(FromWideStrict, RejectsUnpairedSurrogatesOnly) {
  const char16_t good[3] = {0xD83D, 0xDE00, u'x'};
  EXPECT_EQ(from_wide_strict(good, 3), "\xF0\x9F\x98\x80x");
  const char16_t lone[2] = {u'a', 0xDC00};
  EXPECT_EQ(from_wide_strict(lone, 2), std::nullopt);
  const char16_t cut[3] = {u'a', 0, 0xD800};  // beyond the terminator: not looked at
  EXPECT_EQ(from_wide_strict(cut, 3), "a");
}

}  // namespace
}  // namespace corvane
