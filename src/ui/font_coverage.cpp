#include "ui/font_coverage.h"

#include <cstring>

// Dear ImGui bakes with stb_truetype; its copy is read here too (private to this file).
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <imstb_truetype.h>

namespace corvane {
namespace {

bool tag_at(const unsigned char* data, std::size_t size, std::size_t at, const char* tag) {
  return at + 4 <= size && std::memcmp(data + at, tag, 4) == 0;
}

}  // namespace

FaceCoverage::FaceCoverage(const unsigned char* data, std::size_t size, int face_index) {
  // stb_truetype trusts the offsets it reads: check the headers it starts from.
  if (data == nullptr || size < 12 || face_index < 0) return;
  const bool collection = tag_at(data, size, 0, "ttcf");
  if (collection && 12 + 4 * static_cast<std::size_t>(face_index) + 4 > size) return;
  const int offset = stbtt_GetFontOffsetForIndex(data, face_index);
  if (offset < 0 || static_cast<std::size_t>(offset) + 12 > size) return;
  auto info = std::make_unique<stbtt_fontinfo>();
  if (!stbtt_InitFont(info.get(), data, offset)) return;
  info_ = std::move(info);
}

FaceCoverage::~FaceCoverage() = default;
FaceCoverage::FaceCoverage(FaceCoverage&&) noexcept = default;
FaceCoverage& FaceCoverage::operator=(FaceCoverage&&) noexcept = default;

bool FaceCoverage::has_glyph(char32_t code_point) const {
  return info_ && stbtt_FindGlyphIndex(info_.get(), static_cast<int>(code_point)) != 0;
}

}  // namespace corvane
