#include "ui/fonts.h"

#include <cmath>
#include <cstdlib>
#include <iterator>

#include "ui/embedded_fonts.h"

namespace corvane {
namespace {

// The sizes the window's instrument text and labels use, in points.
constexpr float kMonospaceSizes[] = {9.0f,  9.5f,  10.0f, 10.5f, 11.0f, 11.5f,
                                     12.0f, 12.5f, 13.0f, 14.5f, 16.0f};
constexpr float kProportionalSizes[] = {10.0f, 10.5f, 11.0f, 11.5f, 12.0f,
                                        12.5f, 13.0f, 14.0f, 16.0f};
constexpr float kDefaultSize = 12.5f;

constexpr ImWchar kGlyphRanges[] = {
    0x0020, 0x00FF,  // Basic Latin, Latin-1 (°, ·, ±, ×, accented letters)
    0x0100, 0x017F,  // Latin Extended-A (names and paths)
    0x2010, 0x2027,  // dashes (—), quotes, bullets (•), the ellipsis
    0x2030, 0x203A,  // per mille, primes, angle quotes
    0x2190, 0x2199,  // arrows
    0x2212, 0x2213,  // minus, minus-or-plus
    0x2248, 0x2248,  // almost equal
    0x2260, 0x2260,  // not equal
    0x2264, 0x2265,  // less and greater or equal
    0x25A0, 0x25A1,  // squares (■, □)
    0x25AA, 0x25AB,  // small squares
    0x25B2, 0x25BC,  // triangles up and right, and down (▲, ▶, ▼)
    0x25C0, 0x25C6,  // triangles left, the diamond (◆)
    0x25CB, 0x25CB,  // circle
    0x25CF, 0x25CF,  // filled circle (●)
    0x2713, 0x2717,  // check marks and crosses
    0xFFFD, 0xFFFD,  // replacement character
    0,
};

// The faces are compiled in and trusted; this only catches a build that embedded
// something else (Dear ImGui asserts on data without a font header).
bool looks_like_font(const FontFace& face) {
  if (face.data == nullptr || face.size < 12) return false;
  const unsigned char* d = face.data;
  auto tag = [&](unsigned char a, unsigned char b, unsigned char c, unsigned char e) {
    return d[0] == a && d[1] == b && d[2] == c && d[3] == e;
  };
  return tag(0, 1, 0, 0) || tag('t', 'r', 'u', 'e') || tag('O', 'T', 'T', 'O');
}

}  // namespace

const ImWchar* FontRegistry::glyph_ranges() { return kGlyphRanges; }

FontRegistry::FontRegistry()
    : FontRegistry(FontFace{embedded::dejavu_sans, embedded::dejavu_sans_size},
                   FontFace{embedded::dejavu_sans_mono, embedded::dejavu_sans_mono_size}) {
  for (float size : kMonospaceSizes) preload(FontFamily::Monospace, size);
  for (float size : kProportionalSizes) preload(FontFamily::Proportional, size);
}

FontRegistry::FontRegistry(FontFace proportional, FontFace monospace)
    : faces_{proportional, monospace},
      default_{FontFamily::Proportional, quarter_points(kDefaultSize)} {
  wanted_.insert(default_);
}

int FontRegistry::quarter_points(float size) {
  if (!std::isfinite(size)) size = kDefaultSize;
  if (size < kMinSize) size = kMinSize;
  if (size > kMaxSize) size = kMaxSize;
  return static_cast<int>(std::lround(size * 4.0f));
}

const FontFace& FontRegistry::face(FontFamily family) const {
  return faces_[family == FontFamily::Monospace ? 1 : 0];
}

void FontRegistry::preload(FontFamily family, float size) {
  if (wanted_.insert({family, quarter_points(size)}).second) dirty_ = true;
}

void FontRegistry::set_default(FontFamily family, float size) {
  default_ = {family, quarter_points(size)};
  preload(family, size);
  dirty_ = true;  // io.FontDefault changes even when the size is already baked
}

void FontRegistry::set_pixels_per_point(float pixels_per_point) {
  if (!std::isfinite(pixels_per_point) || pixels_per_point <= 0.0f) return;
  if (pixels_per_point == pixels_per_point_) return;
  pixels_per_point_ = pixels_per_point;
  dirty_ = dirty_ || pixels_per_point_ != baked_pixels_per_point_;
}

ImFont* FontRegistry::get(FontFamily family, float size) {
  const Key key{family, quarter_points(size)};
  if (auto found = baked_.find(key); found != baked_.end()) return found->second;
  if (faces_ok_ && wanted_.insert(key).second) dirty_ = true;
  // The nearest baked size of the same family; any font when the family has none.
  ImFont* nearest = nullptr;
  int best = 0;
  for (const auto& [baked_key, font] : baked_) {
    const int distance =
        std::abs(baked_key.second - key.second) + (baked_key.first == family ? 0 : 100000);
    if (!nearest || distance < best) {
      nearest = font;
      best = distance;
    }
  }
  return nearest;
}

bool FontRegistry::rebuild_if_needed(ImGuiIO& io) {
  if (!dirty_) return false;
  ImFontAtlas& atlas = *io.Fonts;
  atlas.Clear();
  baked_.clear();
  const float ppp = pixels_per_point_;

  if (faces_ok_) {
    for (const Key& key : wanted_) {
      const FontFace& source = face(key.first);
      if (!looks_like_font(source)) {
        faces_ok_ = false;
        break;
      }
      ImFontConfig config;
      config.FontDataOwnedByAtlas = false;  // the faces are static data
      config.OversampleH = 2;               // sharp enough, and half the atlas of 3
      config.OversampleV = 1;
      config.PixelSnapH = false;
      const float points = static_cast<float>(key.second) / 4.0f;
      ImFont* font = atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(source.data),
                                                static_cast<int>(source.size), points * ppp,
                                                &config, kGlyphRanges);
      baked_[key] = font;
    }
    if (faces_ok_ && !atlas.Build()) faces_ok_ = false;
    if (!faces_ok_) {
      atlas.Clear();
      baked_.clear();
    }
  }
  if (!faces_ok_) {
    // Dear ImGui's built-in font (13 px); every request is served by it, scaled to its
    // size in points.
    ImFontConfig config;
    config.SizePixels = 13.0f * ppp;
    ImFont* font = atlas.AddFontDefault(&config);
    atlas.Build();
    baked_[default_] = font;
  }
  for (auto& [key, font] : baked_) font->Scale = 1.0f / ppp;

  io.FontDefault = get(default_.first, static_cast<float>(default_.second) / 4.0f);
  baked_pixels_per_point_ = ppp;
  dirty_ = false;
  return true;
}

}  // namespace corvane
