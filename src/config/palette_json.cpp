/*
 * Reads and writes ThemePalette and Rgb for both config.json and the theme export box. Reading
 * walks kPaletteFields, while to_json writes is_dark and the tokens by hand in the same order, so
 * a field added to one must also be added to the other.
 */
#include "config/palette_json.h"

#include "json/document_text.h"
#include "json/json_values.h"

namespace corvane {
namespace {

constexpr auto kPaletteFields = [](auto& palette, auto&& visit) {
  visit("is_dark", palette.is_dark);
  // token(i) must give a reference to the i-th colour, because read_fields stores into it.
  for (std::size_t i = 0; i < kPaletteTokenCount; ++i)
    visit(kPaletteTokenKeys[i], palette.token(i));
};

}  // namespace

Result<Rgb> Rgb::from_json(json::Reader& reader) {
  Rgb colour;
  const json::Field channels[] = {json::field("r", colour.r), json::field("g", colour.g),
                                  json::field("b", colour.b)};
  // An Rgb is a three-element array matched by position to r, g and b; on failure the status
  // becomes an Error and no partly filled colour is returned.
  if (auto status = reader.read_tuple("tuple struct Rgb", channels); !status) {
    return Error{status.error()};
  }
  return colour;
}

void Rgb::to_json(json::Writer& writer) const {
  writer.begin_array();
  writer.write_uint(r);
  writer.write_uint(g);
  writer.write_uint(b);
  writer.end_array();
}

Result<ThemePalette> ThemePalette::from_json(json::Reader& reader) {
  ThemePalette palette;
  if (auto status = json::read_fields(reader, "struct ThemePalette", palette, kPaletteFields);
      !status) {
    return Error{status.error()};
  }
  return palette;
}

void ThemePalette::to_json(json::Writer& writer) const {
  writer.begin_object();
  json::write_field(writer, "is_dark", is_dark);
  for (std::size_t i = 0; i < kPaletteTokenCount; ++i) {
    write_rgb_field(writer, kPaletteTokenKeys[i], token(i));
  }
  writer.end_object();
}

void write_rgb_field(json::Writer& writer, std::string_view key, const Rgb& colour) {
  writer.key(key);
  colour.to_json(writer);
}

std::string export_palette_json(const ThemePalette& palette) {
  // A palette holds no text, so writing it cannot fail.
  return json::write_document(palette).value_or(std::string());
}

Result<ThemePalette> import_palette_json(std::string_view text) {
  Result<std::string_view> document = json::document_text(text);
  if (!document) return Error{document.error()};
  return json::parse_document<ThemePalette>(*document);
}

}  // namespace corvane
