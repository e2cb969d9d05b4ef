/*
 * Tests the schema-driven JSON reader and writer on small records. Each record lists its fields
 * once in a visitor lambda, and read_fields and write_fields walk that list, so its order fixes
 * both the array form and the written key order. Reading accepts an object in any key order or an
 * array in field order, and it skips unknown keys. Failures come back as one exact message ending
 * in a 1-based line and column, which the tables compare word for word.
 */
#include "json/json_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "json/json_values.h"

namespace corvane {
namespace {

// A small schema with every kind of field the program's files use.
enum class Colour : std::uint8_t { Red = 0, Green = 1 };
// Names indexed by the enum's value; json_write below indexes this array directly with the cast
// value.
constexpr std::array<std::string_view, 2> kColourNames = {"Red", "Green"};

struct Inner {
  std::int32_t a = 0;
  float b = 0.0f;
  friend bool operator==(const Inner&, const Inner&) = default;
};

struct Outer {
  bool flag = false;
  std::uint8_t small = 0;
  Inner inner;
  std::optional<bool> maybe;
  std::string text;
  Colour colour = Colour::Red;
  friend bool operator==(const Outer&, const Outer&) = default;
};

// Only reading is defined for Single; it exercises the singular element message and the u64 range.
struct Single {
  std::uint64_t only = 0;
};

// Each visitor calls visit with a key and a reference to the member, so the same list serves
// reading into a mutable record and writing from a const one.
constexpr auto kInnerFields = [](auto& self, auto&& visit) {
  visit("a", self.a);
  visit("b", self.b);
};
constexpr auto kOuterFields = [](auto& self, auto&& visit) {
  visit("flag", self.flag);
  visit("small", self.small);
  visit("inner", self.inner);
  visit("maybe", self.maybe);
  visit("text", self.text);
  visit("colour", self.colour);
};
constexpr auto kSingleFields = [](auto& self, auto&& visit) { visit("only", self.only); };

// An enum reads from either a bare name string or an object with one key whose value is null.
Status json_read(json::Reader& r, Colour& c) { return json::read_enum_as(r, c, kColourNames); }
void json_write(json::Writer& w, Colour c) { w.write_string(kColourNames[static_cast<int>(c)]); }
Status json_read(json::Reader& r, Inner& v) {
  // The name passed here is what appears in length and type messages, such as expected struct
  // Outer.
  return json::read_fields(r, "struct Inner", v, kInnerFields);
}
void json_write(json::Writer& w, const Inner& v) { json::write_fields(w, v, kInnerFields); }
Status json_read(json::Reader& r, Outer& v) {
  return json::read_fields(r, "struct Outer", v, kOuterFields);
}
void json_write(json::Writer& w, const Outer& v) { json::write_fields(w, v, kOuterFields); }
Status json_read(json::Reader& r, Single& v) {
  return json::read_fields(r, "struct Single", v, kSingleFields);
}

const char* const kValidOuter =
    R"({"flag": true, "small": 7, "inner": {"a": -3, "b": 1.5}, "maybe": false, "text": "hi", "colour": "Green"})";

Outer expected_outer() {
  Outer o;
  o.flag = true;
  o.small = 7;
  o.inner = {-3, 1.5f};
  o.maybe = false;
  o.text = "hi";
  o.colour = Colour::Green;
  return o;
}

// Returns the error text, or <parsed> when parsing succeeds, so an unexpected success shows up as
// a plain string mismatch.
std::string outer_error(std::string_view text) {
  auto parsed = json::parse_document<Outer>(text);
  return parsed.ok() ? std::string("<parsed>") : parsed.error();
}

// The reversed text also uses the one-key object form for colour and the array form for inner, so
// each field can use either form.
TEST(JsonRecord, ObjectFormInAnyKeyOrder) {
  EXPECT_EQ(*json::parse_document<Outer>(kValidOuter), expected_outer());
  const auto reversed = json::parse_document<Outer>(
      R"({"colour": {"Green": null}, "text": "hi", "maybe": false, "inner": [-3, 1.5], "small": 7, "flag": true})");
  ASSERT_TRUE(reversed.ok()) << reversed.error();
  EXPECT_EQ(*reversed, expected_outer());
}

// The written form uses a two-space indent, one field per line, enum names and no trailing
// newline.
TEST(JsonRecord, WrittenRecordReadsBackEqual) {
  auto text = json::write_document(expected_outer());
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text,
            "{\n  \"flag\": true,\n  \"small\": 7,\n  \"inner\": {\n    \"a\": -3,\n    \"b\": "
            "1.5\n  },\n"
            "  \"maybe\": false,\n  \"text\": \"hi\",\n  \"colour\": \"Green\"\n}");
  EXPECT_EQ(*json::parse_document<Outer>(*text), expected_outer());
}

TEST(JsonRecord, ArrayFormInFieldOrder) {
  const auto parsed = json::parse_document<Outer>(R"([true, 7, [-3, 1.5], false, "hi", "Green"])");
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  EXPECT_EQ(*parsed, expected_outer());
}

// An optional field may be left out of the object form, but the array form still needs its slot,
// filled here with null.
TEST(JsonRecord, OptionalFieldMayBeAbsentOrNull) {
  const auto absent = json::parse_document<Outer>(
      R"({"flag": true, "small": 7, "inner": {"a": -3, "b": 1.5}, "text": "hi", "colour": "Green"})");
  ASSERT_TRUE(absent.ok()) << absent.error();
  EXPECT_EQ(absent->maybe, std::nullopt);
  const auto null = json::parse_document<Outer>(R"([true, 7, [-3, 1.5], null, "hi", "Green"])");
  ASSERT_TRUE(null.ok()) << null.error();
  EXPECT_EQ(null->maybe, std::nullopt);
}

// Unknown values are skipped whole, whatever they hold; duplicate keys inside a skipped value go
// unnoticed, unlike the record-level duplicates in the error table.
TEST(JsonRecord, UnknownKeysAreSkippedAtAnyDepth) {
  const auto parsed = json::parse_document<Outer>(
      R"({"extra": {"deep": [1, {"x": null}, "s"], "dup": 1, "dup": 2}, "flag": true, "small": 7,)"
      R"( "inner": {"a": -3, "zz": [], "b": 1.5}, "maybe": false, "text": "hi", "colour": "Green"})");
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  EXPECT_EQ(*parsed, expected_outer());
}

struct ErrorCase {
  const char* text;
  const char* error;
};

class OuterErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(OuterErrors, ReportsExactMessage) {
  EXPECT_EQ(outer_error(GetParam().text), GetParam().error) << GetParam().text;
}

// Each position points at the token that shows the fault. A duplicate is reported at the second
// key (column 11). A missing field is reported at the record's closing brace (column 44 is the }
// after "a": 1). A short array is reported at its closing bracket, and a long one at its first
// extra element (column 37 is the seventh). A type or range error is reported at the value's first
// character, and a second variant key at the comma before it (column 24).
INSTANTIATE_TEST_SUITE_P(
    Records, OuterErrors,
    testing::Values(
        ErrorCase{R"({"flag": true, "flag": false})", "duplicate field `flag` at line 1 column 16"},
        ErrorCase{R"({"zz": 1, "zz": 2})", "duplicate field `zz` at line 1 column 11"},
        ErrorCase{"{\"flag\": true, \"small\": 7,\n \"inner\": {\"a\": 1, \"b\": 2}, \"colour\": "
                  "\"Red\"\n}",
                  "missing field `text` at line 3 column 1"},
        ErrorCase{
            R"({"flag": true, "small": 7, "inner": {"a": 1}, "maybe": null, "text": "", "colour": "Red"})",
            "missing field `b` at line 1 column 44"},
        ErrorCase{R"([true, 7, [1, 2], null, "t"])",
                  "invalid length 5, expected struct Outer with 6 elements at line 1 column 28"},
        ErrorCase{R"([true, 7, [1, 2], null, "t", "Red", 1, 2])",
                  "invalid length 8, expected struct Outer with 6 elements at line 1 column 37"},
        ErrorCase{R"([])",
                  "invalid length 0, expected struct Outer with 6 elements at line 1 column 2"},
        ErrorCase{R"("text")",
                  "invalid type: string \"text\", expected struct Outer at line 1 column 1"},
        ErrorCase{R"(12)", "invalid type: integer `12`, expected struct Outer at line 1 column 1"},
        ErrorCase{R"({"flag": 1})",
                  "invalid type: integer `1`, expected a boolean at line 1 column 10"},
        ErrorCase{R"({"flag": null})",
                  "invalid type: null, expected a boolean at line 1 column 10"},
        ErrorCase{R"({"text": 5})",
                  "invalid type: integer `5`, expected a string at line 1 column 10"},
        ErrorCase{R"({"inner": {"a": 1, "b": "x"}})",
                  "invalid type: string \"x\", expected f32 at line 1 column 25"},
        ErrorCase{R"({"inner": {"a": 1, "b": [1]}})",
                  "invalid type: sequence, expected f32 at line 1 column 25"},
        ErrorCase{R"({"text": {}})", "invalid type: map, expected a string at line 1 column 10"},
        ErrorCase{R"({"small": 300})",
                  "invalid value: integer `300`, expected u8 at line 1 column 11"},
        ErrorCase{R"({"small": -1})",
                  "invalid value: integer `-1`, expected u8 at line 1 column 11"},
        ErrorCase{R"({"small": 1.0})",
                  "invalid type: floating point `1.0`, expected u8 at line 1 column 11"},
        ErrorCase{R"({"small": 1e2})",
                  "invalid type: floating point `1e2`, expected u8 at line 1 column 11"},
        ErrorCase{R"({"inner": {"a": 2147483648}})",
                  "invalid value: integer `2147483648`, expected i32 at line 1 column 17"},
        ErrorCase{R"({"inner": {"a": -2147483649}})",
                  "invalid value: integer `-2147483649`, expected i32 at line 1 column 17"},
        ErrorCase{R"({"colour": "green"})",
                  "unknown variant `green`, expected `Red` or `Green` at line 1 column 12"},
        ErrorCase{R"({"colour": {"Blue": null}})",
                  "unknown variant `Blue`, expected `Red` or `Green` at line 1 column 13"},
        ErrorCase{R"({"colour": {"Red": 1}})",
                  "invalid type: integer `1`, expected null at line 1 column 20"},
        ErrorCase{R"({"colour": {"Red": null, "Green": null}})",
                  "expected `}` after the one variant key at line 1 column 24"},
        ErrorCase{R"({"colour": 0})",
                  "invalid type: integer `0`, expected variant identifier at line 1 column 12"},
        ErrorCase{R"({"colour": {}})", "expected a variant name at line 1 column 13"}));

// The reader itself refuses a UTF-8 mark, since document_text is what removes it. Escape errors
// point at the backslash and UTF-8 errors at the first byte of the bad sequence. The UTF-8 rows
// cover an overlong form, an encoded surrogate, a value above U+10FFFF and a sequence that is cut
// short. A leading surrogate followed by a non-trailing escape counts as lone.
INSTANTIATE_TEST_SUITE_P(
    Syntax, OuterErrors,
    testing::Values(
        ErrorCase{"", "EOF while parsing a value at line 1 column 1"},
        ErrorCase{"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
        ErrorCase{R"({"flag": true,})", "trailing comma at line 1 column 15"},
        ErrorCase{R"({"zz": [1, 2,]})", "trailing comma at line 1 column 14"},
        ErrorCase{R"({"flag" true})", "expected `:` at line 1 column 9"},
        ErrorCase{R"({"flag": true "small": 1})", "expected `,` or `}` at line 1 column 15"},
        ErrorCase{R"({flag: true})", "key must be a string at line 1 column 2"},
        ErrorCase{R"({"flag": tru})", "invalid literal at line 1 column 10"},
        ErrorCase{R"({"zz": 01})", "invalid number at line 1 column 8"},
        ErrorCase{R"({"zz": 1.})", "invalid number at line 1 column 8"},
        ErrorCase{R"({"zz": -})", "invalid number at line 1 column 8"},
        ErrorCase{R"({"zz": +1})", "expected value at line 1 column 8"},
        ErrorCase{R"({"zz": "abc)", "EOF while parsing a string at line 1 column 12"},
        ErrorCase{R"({"zz": [1, 2)", "EOF while parsing a list at line 1 column 13"},
        ErrorCase{
            "{\"zz\": \"a\tb\"}",
            "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 10"},
        ErrorCase{R"({"zz": "\x"})", "invalid escape at line 1 column 9"},
        ErrorCase{R"({"zz": "\u12G4"})", "invalid \\u escape at line 1 column 9"},
        ErrorCase{R"({"zz": "\ud83d"})", "lone leading surrogate in hex escape at line 1 column 9"},
        ErrorCase{R"({"zz": "\ud83d\u0041"})",
                  "lone leading surrogate in hex escape at line 1 column 9"},
        ErrorCase{R"({"zz": "\ude00"})",
                  "lone trailing surrogate in hex escape at line 1 column 9"},
        ErrorCase{"{\"zz\": \"\xC0\xAF\"}", "invalid UTF-8 in string at line 1 column 9"},
        ErrorCase{"{\"zz\": \"\xED\xA0\x80\"}", "invalid UTF-8 in string at line 1 column 9"},
        ErrorCase{"{\"zz\": \"\xF4\x90\x80\x80\"}", "invalid UTF-8 in string at line 1 column 9"},
        ErrorCase{"{\"zz\": \"\xE2\x82\"}", "invalid UTF-8 in string at line 1 column 9"},
        ErrorCase{"{\"zz\": \xFF}", "expected value at line 1 column 8"}));

TEST(JsonReader, ColumnsCountCharactersAndLinesFromOne) {
  // "é" is two bytes but one column.
  EXPECT_EQ(outer_error("{\n  \"\xC3\xA9\": 1,\n  \"flag\": 2}"),
            "invalid type: integer `2`, expected a boolean at line 3 column 11");
}

// Whitespace after the root, CR and tab included, is allowed, but anything else is reported as
// trailing characters at its first position, even a byte that is not valid UTF-8. kValidOuter is
// 105 characters, so column 107 is the { after the blank.
TEST(JsonReader, TrailingTextAfterRoot) {
  std::string text = kValidOuter;
  EXPECT_EQ(outer_error(text + " {}"), "trailing characters at line 1 column 107");
  EXPECT_EQ(outer_error(text + "\n\n \t\r\n"), "<parsed>");
  EXPECT_EQ(json::parse_document<bool>("true \xFF").error(),
            "trailing characters at line 1 column 6");
}

// A one-field record's message says element, not elements. A u64 takes its full range, one past
// the maximum is a range error, and -0 reads as 0.
TEST(JsonReader, SingleFieldRecordSaysElement) {
  auto parsed = json::parse_document<Single>("[1, 2]");
  ASSERT_FALSE(parsed.ok());
  EXPECT_EQ(parsed.error(),
            "invalid length 2, expected struct Single with 1 element at line 1 column 5");
  EXPECT_EQ(json::parse_document<Single>("[18446744073709551615]")->only,
            std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(json::parse_document<Single>("[18446744073709551616]").error(),
            "invalid value: integer `18446744073709551616`, expected u64 at line 1 column 2");
  EXPECT_EQ(json::parse_document<Single>("[-0]")->only, 0u);
}

// Arrays one level short of kMaxDepth are skipped, so the error is the missing field at the
// closing brace; one more level fails on depth. A million unclosed brackets must end in the same
// error rather than a crash.
TEST(JsonReader, NestingLimitIsAnErrorNotACrash) {
  const auto nested = [](int depth) {
    return "{\"zz\": " + std::string(depth, '[') + std::string(depth, ']') + "}";
  };
  EXPECT_EQ(outer_error(nested(json::Reader::kMaxDepth - 1)),
            "missing field `flag` at line 1 column 262");
  EXPECT_EQ(outer_error(nested(json::Reader::kMaxDepth)),
            "recursion limit exceeded at line 1 column 135");
  EXPECT_NE(outer_error("{\"zz\": " + std::string(1'000'000, '[')).find("recursion limit exceeded"),
            std::string::npos);
}

TEST(JsonReader, StringEscapesDecodeToUtf8) {
  struct Case {
    const char* json;
    std::string text;
  };
  const Case cases[] = {
      {R"("a\"b\\c\/d\b\f\n\r\t")", "a\"b\\c/d\b\f\n\r\t"},
      {R"("\u00e9\u00E9")", "\xC3\xA9\xC3\xA9"},
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
      {R"("\u0000")", std::string(1, '\0')},
      {"\"\xF0\x9F\x98\x80 raw\"", "\xF0\x9F\x98\x80 raw"},
      {R"("C:\\Tools\\ryzenadj.exe")", "C:\\Tools\\ryzenadj.exe"},
  };
  for (const Case& c : cases) {
    auto parsed = json::parse_document<std::string>(c.json);
    ASSERT_TRUE(parsed.ok()) << c.json << ": " << parsed.error();
    EXPECT_EQ(*parsed, c.text) << c.json;
  }
}

// Integers read as floats too. Numbers beyond float range clamp to the largest finite value of the
// same sign and tiny ones go to zero, so no read yields infinity.
TEST(JsonReader, FloatsTakeAnyNumberAndStayFinite) {
  struct Case {
    const char* json;
    float value;
  };
  const float max = std::numeric_limits<float>::max();
  const Case cases[] = {
      {"1", 1.0f},      {"-2e3", -2000.0f},      {"0.11", 0.11f},
      {"1E+2", 100.0f}, {"1e39", max},           {"-1e400", -max},
      {"1e-400", 0.0f}, {"0.0000001e-60", 0.0f}, {"340282356779733661637539395458142568448", max},
  };
  for (const Case& c : cases) {
    auto parsed = json::parse_document<float>(c.json);
    ASSERT_TRUE(parsed.ok()) << c.json << ": " << parsed.error();
    EXPECT_EQ(*parsed, c.value) << c.json;
  }
}

// A bare null fills an optional with none, while a broken literal is still a syntax error.
TEST(JsonReader, NullReadsAsNoneForOptionals) {
  EXPECT_EQ(*json::parse_document<std::optional<bool>>(" null "), std::nullopt);
  EXPECT_EQ(*json::parse_document<std::optional<bool>>("true"), true);
  EXPECT_EQ(json::parse_document<std::optional<bool>>("nul").error(),
            "invalid literal at line 1 column 1");
}

}  // namespace
}  // namespace corvane
