/*
 * Checks the JSON writer's output text and that it reads back. json::format_float must give the
 * shortest decimal for a float, and every sampled finite float must parse back to its exact bits.
 * Writer must produce an exact two-space pretty layout, and write_document must escape strings or
 * refuse bytes that are not UTF-8.
 */
#include "json/json_writer.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "json/json_values.h"

namespace corvane {
namespace {

// Whole values keep a ".0", so 45.0f gives "45.0" and not "45", and -0.0f keeps its sign. Large
// and tiny values switch to exponent form such as "1e+20". NaN and both infinities have no JSON
// number form and become null.
TEST(JsonWriter, FloatsShortestWithPointForWholeNumbers) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {45.0f, "45.0"},
      {0.11f, "0.11"},
      {14.0f, "14.0"},
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {-110.5f, "-110.5"},
      {0.45f, "0.45"},
      {1e20f, "1e+20"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {std::numeric_limits<float>::quiet_NaN(), "null"},
      {std::numeric_limits<float>::infinity(), "null"},
      {-std::numeric_limits<float>::infinity(), "null"},
  };
  for (const Case& c : cases) EXPECT_EQ(json::format_float(c.value), c.text) << c.value;
}

TEST(JsonWriter, EveryFiniteFloatSampleReadsBackBitForBit) {
  // A stride through all bit patterns covers every exponent and many mantissas.
  for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFull; bits += 65521) {
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    // NaN and infinity patterns are skipped because they format as null, which cannot read back as
    // their bits.
    if (!std::isfinite(value)) continue;
    const std::string text = json::format_float(value);
    auto parsed = json::parse_document<float>(text);
    ASSERT_TRUE(parsed.ok()) << text << ": " << parsed.error();
    // Bits are compared rather than values, so -0.0 must come back negative and each subnormal
    // exactly as itself.
    ASSERT_EQ(std::bit_cast<std::uint32_t>(*parsed), static_cast<std::uint32_t>(bits)) << text;
  }
}

// Nesting indents by two spaces and keys are followed by ": ". Empty containers stay on one line
// as {} and [], and the text has no trailing newline.
TEST(JsonWriter, PrettyLayoutIsExact) {
  json::Writer w;
  w.begin_object();
  json::write_field(w, "name", std::string("x"));
  w.key("list");
  w.begin_array();
  w.write_int(-1);
  // The expected digits are exact, which a double with its 53-bit mantissa could not hold.
  w.write_uint(18446744073709551615ull);
  w.begin_object();
  w.end_object();
  w.begin_array();
  w.end_array();
  w.end_array();
  w.key("nested");
  w.begin_object();
  json::write_field(w, "flag", true);
  // An empty optional is written as null.
  json::write_field(w, "none", std::optional<bool>());
  json::write_field(w, "small", std::uint8_t{255});
  w.end_object();
  w.end_object();
  // finish consumes the writer and returns a result that can carry an error instead of text.
  auto text = std::move(w).finish();
  ASSERT_TRUE(text.ok()) << text.error();
  EXPECT_EQ(*text,
            "{\n"
            "  \"name\": \"x\",\n"
            "  \"list\": [\n"
            "    -1,\n"
            "    18446744073709551615,\n"
            "    {},\n"
            "    []\n"
            "  ],\n"
            "  \"nested\": {\n"
            "    \"flag\": true,\n"
            "    \"none\": null,\n"
            "    \"small\": 255\n"
            "  }\n"
            "}");
}

TEST(JsonWriter, StringsAreEscapedAndReadBack) {
  const std::string original =
      std::string("q\"b\\s/\b\f\n\r\t\x01\x1f\x7f \xC3\xA9 ") + '\0' + "end";
  auto text = json::write_document(original);
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text, "\"q\\\"b\\\\s/\\b\\f\\n\\r\\t\\u0001\\u001f\x7f \xC3\xA9 \\u0000end\"");
  EXPECT_EQ(*json::parse_document<std::string>(*text), original);
}

TEST(JsonWriter, InvalidUtf8StringFailsInsteadOfWritingAnUnreadableFile) {
  // A lone 0xFF byte cannot begin a UTF-8 sequence, so the result is an error and not text.
  auto text = json::write_document(std::string("bad \xFF byte"));
  ASSERT_FALSE(text.ok());
  EXPECT_EQ(text.error(), "string is not valid UTF-8");
}

}  // namespace
}  // namespace corvane
