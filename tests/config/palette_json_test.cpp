/*
 * Tests export and import of a theme palette as JSON text. Export must equal the "palette" block
 * of the default config.json with one indent level removed. Import must accept the object form
 * with keys in any order, unknown keys, trailing blank lines and one leading UTF-8 byte-order
 * mark, and also an array form holding is_dark followed by one colour per token. Malformed texts
 * are made by editing one generated one-line palette text, and each error message, including its
 * line and column, is compared verbatim through a parameterised table.
 */
#include "config/palette_json.h"

#include <gtest/gtest.h>

#include "support/default_config_text.h"

namespace corvane {
namespace {

// A palette text in one line, keys in token order (or reversed), with optional changes.
std::string palette_text(bool reversed = false, std::string_view extra_member = "") {
  // The text is built from a default palette, so a successful import must compare equal to
  // ThemePalette{}.
  const ThemePalette p;
  std::vector<std::string> members = {"\"is_dark\": true"};
  for (std::size_t i = 0; i < kPaletteTokenCount; ++i) {
    const Rgb& c = p.token(i);
    members.push_back("\"" + std::string(kPaletteTokenKeys[i]) + "\": [" + std::to_string(c.r) +
                      ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + "]");
  }
  if (reversed) std::reverse(members.begin(), members.end());
  // Index 3 places the extra member after is_dark and two colours in the unreversed order, between
  // known keys rather than at either end.
  if (!extra_member.empty()) members.insert(members.begin() + 3, std::string(extra_member));
  std::string text = "{";
  // Members are joined with ", " on a single line. The columns in the error table depend on this
  // exact layout; for example, the first colour value starts at column 25, right after
  // "{\"is_dark\": true, " and its key.
  for (std::size_t i = 0; i < members.size(); ++i) text += (i ? ", " : "") + members[i];
  return text + "}";
}

// Only the first occurrence is replaced. If the pattern is absent, the test fails through
// EXPECT_NE and the text comes back unchanged.
std::string with(std::string text, std::string_view from, std::string_view to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A text that imports when it should not shows as "<imported>" instead of an error message.
std::string import_error(const std::string& text) {
  auto imported = import_palette_json(text);
  return imported.ok() ? "<imported>" : imported.error();
}

TEST(PaletteJson, ExportIsThePaletteBlockOfConfigOneLevelUp) {
  // The export text is config.json's "palette" value, outdented by one level.
  const std::string config = test::default_config_json_text();
  // The block runs from the first brace after the "palette" key to its closing brace, which sits
  // on a line of its own indented by two spaces; the +4 takes in the newline, both spaces and the
  // brace.
  const auto begin = config.find("{", config.find("\"palette\""));
  const auto end = config.find("\n  }", begin) + 4;
  std::string block = config.substr(begin, end - begin);
  std::string outdented;
  for (std::size_t i = 0; i < block.size(); ++i) {
    outdented += block[i];
    // Skipping the two characters after each newline drops one indent level, which assumes every
    // inner line of the block starts with two spaces.
    if (block[i] == '\n') i += 2;
  }
  EXPECT_EQ(export_palette_json(ThemePalette{}), outdented);
}

// Non-default values in is_dark and two colours show that import reads each field rather than
// falling back to defaults.
TEST(PaletteJson, ExportedPaletteImportsEqual) {
  ThemePalette palette;
  palette.is_dark = false;
  palette.bg = {255, 0, 128};
  palette.focus_ring = {1, 2, 3};
  auto imported = import_palette_json(export_palette_json(palette));
  ASSERT_TRUE(imported.ok()) << imported.error();
  EXPECT_EQ(*imported, palette);
}

TEST(PaletteJson, KeysInAnyOrderAndUnknownKeysImport) {
  EXPECT_EQ(*import_palette_json(palette_text(true)), ThemePalette{});
  EXPECT_EQ(*import_palette_json(palette_text(false, "\"name\": \"Mine\"")), ThemePalette{});
  EXPECT_EQ(*import_palette_json(palette_text() + "\n\n\n"), ThemePalette{});
}

TEST(PaletteJson, TextPastedWithAUtf8ByteOrderMarkImports) {
  EXPECT_EQ(*import_palette_json("\xEF\xBB\xBF" + palette_text()), ThemePalette{});
}

// The array form is positional: is_dark first, then one colour per token. Adding one more colour
// gives 22 elements, which the reader rejects by length.
TEST(PaletteJson, ArrayFormOfTwentyOneElements) {
  std::string text = "[true";
  for (std::size_t i = 0; i < kPaletteTokenCount; ++i) text += ", [1, 2, 3]";
  ThemePalette expected;
  for (std::size_t i = 0; i < kPaletteTokenCount; ++i) expected.token(i) = {1, 2, 3};
  EXPECT_EQ(*import_palette_json(text + "]"), expected);
  EXPECT_EQ(
      import_error(text + ", [1, 2, 3]]"),
      "invalid length 22, expected struct ThemePalette with 21 elements at line 1 column 228");
}

// text is the input to import, and error is the exact message expected back.
struct ImportCase {
  const char* name;
  std::string text;
  const char* error;
};

class ImportErrors : public testing::TestWithParam<ImportCase> {};

TEST_P(ImportErrors, ShowTheReadersMessage) {
  EXPECT_EQ(import_error(GetParam().text), GetParam().error) << GetParam().name;
}

// Each case changes one thing in the default text. A colour with 2 or 4 channels, a string, an
// object, a value outside 0 to 255 or a fraction is each rejected at its own column. A byte-order
// mark is accepted only once and only at the very start; UTF-16 text is named by its mark.
INSTANTIATE_TEST_SUITE_P(
    Palette, ImportErrors,
    testing::Values(
        ImportCase{"focus ring missing",
                   with(palette_text(), ", \"focus_ring\": [242, 193, 78]", ""),
                   "missing field `focus_ring` at line 1 column 596"},
        ImportCase{
            "two channels", with(palette_text(), "[17, 18, 20]", "[17, 18]"),
            "invalid length 2, expected tuple struct Rgb with 3 elements at line 1 column 32"},
        ImportCase{
            "four channels", with(palette_text(), "[17, 18, 20]", "[17, 18, 20, 21]"),
            "invalid length 4, expected tuple struct Rgb with 3 elements at line 1 column 38"},
        ImportCase{
            "hex string", with(palette_text(), "[17, 18, 20]", "\"#111214\""),
            "invalid type: string \"#111214\", expected tuple struct Rgb at line 1 column 25"},
        ImportCase{"colour object",
                   with(palette_text(), "[17, 18, 20]", "{\"r\": 17, \"g\": 18, \"b\": 20}"),
                   "invalid type: map, expected tuple struct Rgb at line 1 column 25"},
        ImportCase{"channel 300", with(palette_text(), "[17, 18, 20]", "[17, 18, 300]"),
                   "invalid value: integer `300`, expected u8 at line 1 column 34"},
        ImportCase{"negative channel", with(palette_text(), "[17, 18, 20]", "[-1, 18, 20]"),
                   "invalid value: integer `-1`, expected u8 at line 1 column 26"},
        ImportCase{"fraction", with(palette_text(), "[17, 18, 20]", "[17.5, 18, 20]"),
                   "invalid type: floating point `17.5`, expected u8 at line 1 column 26"},
        ImportCase{"is_dark not a boolean",
                   with(palette_text(), "\"is_dark\": true", "\"is_dark\": 1"),
                   "invalid type: integer `1`, expected a boolean at line 1 column 13"},
        ImportCase{"duplicate key", with(palette_text(), "{", "{\"bg\": [0, 0, 0], "),
                   "duplicate field `bg` at line 1 column 36"},
        ImportCase{"not a palette", "\"ProArt Graphite\"",
                   "invalid type: string \"ProArt Graphite\", expected struct ThemePalette at line "
                   "1 column 1"},
        ImportCase{"second object", palette_text() + "\n{}",
                   "trailing characters at line 2 column 1"},
        ImportCase{"empty", "  ", "EOF while parsing a value at line 1 column 3"},
        ImportCase{"byte-order mark inside", with(palette_text(), "{", "{\xEF\xBB\xBF"),
                   "key must be a string at line 1 column 2"},
        ImportCase{"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF" + palette_text(),
                   "expected value at line 1 column 1"},
        ImportCase{"UTF-16 LE", std::string("\xFF\xFE{\0}\0", 6),
                   "text is UTF-16 LE (byte-order mark FF FE), expected UTF-8 at line 1 column 1"},
        ImportCase{"short array", "[true, [1, 2, 3]]",
                   "invalid length 2, expected struct ThemePalette with 21 elements at line 1 "
                   "column 17"}));

}  // namespace
}  // namespace corvane
