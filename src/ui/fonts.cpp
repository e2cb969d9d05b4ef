#include "ui/fonts.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "core/utf8.h"
#include "ui/edited_text_field.h"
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

bool in_fixed_set(char32_t code_point) {
  for (const ImWchar* r = kGlyphRanges; r[0] != 0; r += 2) {
    if (code_point >= r[0] && code_point <= r[1]) return true;
  }
  return false;
}

// Pairs of first and last for the sorted code points, runs joined.
void append_ranges(std::vector<ImWchar>& out, const std::vector<ImWchar>& sorted) {
  for (std::size_t i = 0; i < sorted.size();) {
    std::size_t j = i;
    while (j + 1 < sorted.size() && sorted[j + 1] == sorted[j] + 1) ++j;
    out.push_back(sorted[i]);
    out.push_back(sorted[j]);
    i = j + 1;
  }
}

bool same_face(const FontFace& a, const FontFace& b) {
  return a.data == b.data && a.size == b.size && a.index == b.index;
}

}  // namespace

const ImWchar* FontRegistry::glyph_ranges() { return kGlyphRanges; }

FontRegistry::FontRegistry()
    : FontRegistry(FontFace{embedded::dejavu_sans, embedded::dejavu_sans_size},
                   FontFace{embedded::dejavu_sans_mono, embedded::dejavu_sans_mono_size},
                   system_fallback_fonts()) {
  for (float size : kMonospaceSizes) preload(FontFamily::Monospace, size);
  for (float size : kProportionalSizes) preload(FontFamily::Proportional, size);
}

FontRegistry::FontRegistry(FontFace proportional, FontFace monospace,
                           std::shared_ptr<FallbackFontSource> fallback)
    : faces_{proportional, monospace},
      fallback_(std::move(fallback)),
      default_{FontFamily::Proportional, quarter_points(kDefaultSize)} {
  wanted_.insert(default_);
}

void FontRegistry::note_text(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      ++i;
      continue;
    }
    const Utf8Char c = decode_utf8(utf8, i);
    if (c.length == 0) {
      ++i;  // ill-formed: drawn as the replacement character, which is baked
      continue;
    }
    note_code_point(c.code_point);
    i += c.length;
  }
}

void FontRegistry::note_edited_text() {
  const ImGuiInputTextState* edited = edited_text_field();
  if (!edited) return;
  const ImGuiInputTextState& state = *edited;
  const int length = std::min(state.CurLenW, state.TextW.Size);
  for (int i = 0; i < length; ++i) note_code_point(state.TextW[i]);
}

bool FontRegistry::embedded_has(char32_t code_point) {
  for (int i = 0; i < 2; ++i) {
    if (!coverage_[i]) {
      coverage_[i] = std::make_shared<FaceCoverage>(faces_[i].data, faces_[i].size);
    }
    if (coverage_[i]->has_glyph(code_point)) return true;
  }
  return false;
}

void FontRegistry::note_code_point(char32_t code_point) {
  // Dear ImGui draws the Basic Multilingual Plane only (16-bit characters).
  if (code_point > 0xFFFF || seen_.test(code_point)) return;
  seen_.set(code_point);
  if (in_fixed_set(code_point) || extra_.size() >= kMaxExtraGlyphs) return;
  if (!embedded_has(code_point)) {
    const std::optional<FontFace> lender =
        fallback_ ? fallback_->face_for(code_point) : std::nullopt;
    if (!lender) {
      missing_.push_back(code_point);
      return;
    }
    const bool known = std::any_of(lenders_.begin(), lenders_.end(),
                                   [&](const FontFace& f) { return same_face(f, *lender); });
    if (!known) lenders_.push_back(*lender);
  }
  const ImWchar c = static_cast<ImWchar>(code_point);
  extra_.insert(std::lower_bound(extra_.begin(), extra_.end(), c), c);
  if (faces_ok_) dirty_ = true;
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

bool FontRegistry::bake(ImFontAtlas& atlas, bool with_lenders) {
  const float ppp = pixels_per_point_;
  main_ranges_.assign(std::begin(kGlyphRanges), std::end(kGlyphRanges) - 1);
  append_ranges(main_ranges_, extra_);
  main_ranges_.push_back(0);
  extra_ranges_.clear();
  append_ranges(extra_ranges_, extra_);
  extra_ranges_.push_back(0);

  for (const Key& key : wanted_) {
    const FontFace& own = face(key.first);
    const FontFace& other =
        face(key.first == FontFamily::Monospace ? FontFamily::Proportional : FontFamily::Monospace);
    if (!looks_like_font(own)) return false;
    const float points = static_cast<float>(key.second) / 4.0f;
    auto add = [&](const FontFace& source, const ImWchar* ranges, bool merge) {
      ImFontConfig config;
      config.FontDataOwnedByAtlas = false;  // static data, or the fallback source's
      config.FontNo = source.index;
      config.OversampleH = 2;  // sharp enough, and half the atlas of 3
      config.OversampleV = 1;
      config.PixelSnapH = false;
      config.MergeMode = merge;
      return atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(source.data),
                                        static_cast<int>(source.size), points * ppp, &config,
                                        ranges);
    };
    baked_[key] = add(own, main_ranges_.data(), false);
    if (extra_.empty()) continue;
    // The extra characters the family's own face lacks: from the other embedded face,
    // then from the system's faces (a glyph already baked is never replaced).
    if (looks_like_font(other)) add(other, extra_ranges_.data(), true);
    if (with_lenders) {
      for (const FontFace& lender : lenders_) add(lender, extra_ranges_.data(), true);
    }
  }
  return atlas.Build();
}

bool FontRegistry::rebuild_if_needed(ImGuiIO& io) {
  if (!dirty_) return false;
  ImFontAtlas& atlas = *io.Fonts;
  atlas.Clear();
  baked_.clear();
  const float ppp = pixels_per_point_;

  if (faces_ok_) {
    bool built = bake(atlas, true);
    if (!built && !lenders_.empty()) {
      // A system face that cannot be baked must not cost the embedded ones: the
      // characters it lent count as missing from now on.
      atlas.Clear();
      baked_.clear();
      const auto lent = [&](ImWchar c) { return !embedded_has(c); };
      for (ImWchar c : extra_) {
        if (lent(c)) missing_.push_back(c);
      }
      extra_.erase(std::remove_if(extra_.begin(), extra_.end(), lent), extra_.end());
      lenders_.clear();
      built = bake(atlas, false);
    }
    if (!built) {
      faces_ok_ = false;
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
