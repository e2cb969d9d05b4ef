#pragma once
// The window's fonts: two families (DejaVu Sans for control labels, DejaVu Sans Mono for
// instrument text) at the fixed point sizes the widgets use.
//
// Every (family, size) is baked into Dear ImGui's font atlas at size x pixels-per-point,
// so text stays sharp at any zoom: the window draws in points and its renderer scales
// points to device pixels, while each font carries the matching 1/pixels-per-point scale.
// When the zoom or the display's scale changes, or a size is asked for that has not been
// baked yet, the atlas is rebuilt between two frames (the atlas cannot change during a
// frame). Until then the nearest baked size stands in, and the window draws another
// frame at once.
//
// Fonts are rebuilt, so an ImFont pointer is valid for the current frame only: ask for it
// in every frame.
//
// Beyond the fixed set of glyphs (Latin-1 and the signs the texts use), the atlas holds
// only the characters the shown texts contain: user names and paths, device and preset
// names reach it through note_text(), which queues a re-bake between frames when it meets
// a character not baked yet. The embedded faces lend Latin Extended, Greek and Cyrillic;
// what they lack (CJK, other scripts) comes from a system font on Windows (the fallback
// source), and is otherwise reported as missing. At most kMaxExtraGlyphs such characters
// are baked, so the atlas stays bounded whatever the texts hold.

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include <imgui.h>

#include "ui/font_coverage.h"

namespace corvane {

enum class FontFamily : std::uint8_t { Proportional, Monospace };

struct FontFace {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  int index = 0;  // the face within a collection (.ttc)
};

// Faces of the system that lend the glyphs the embedded faces lack (CJK and other
// scripts): on Windows fonts of the Fonts folder, elsewhere none.
class FallbackFontSource {
 public:
  virtual ~FallbackFontSource() = default;
  // A face with a glyph for `code_point`, or none. Its data stays valid while the source
  // lives.
  virtual std::optional<FontFace> face_for(char32_t code_point) = 0;
};

// The platform's source (ui/win32, ui/posix); may be null.
std::unique_ptr<FallbackFontSource> system_fallback_fonts();

class FontRegistry {
 public:
  static constexpr float kMinSize = 4.0f;
  static constexpr float kMaxSize = 96.0f;

  // Characters beyond the fixed set that are baked at most.
  static constexpr std::size_t kMaxExtraGlyphs = 384;

  // The embedded DejaVu faces, with the sizes the window's widgets use preloaded,
  // proportional 12.5 pt as the default font of Dear ImGui's own widgets, and the
  // system's fallback source.
  FontRegistry();
  FontRegistry(FontFace proportional, FontFace monospace,
               std::shared_ptr<FallbackFontSource> fallback = nullptr);

  // Texts that may hold characters beyond the fixed set (user paths and names, device
  // names, preset names, typed text): new characters are baked at the next rebuild.
  // Cheap for text already seen; allocates only when a new character appears.
  void note_text(std::string_view utf8);
  void note_code_point(char32_t code_point);
  // During a frame: the text of the field being edited, as typed so far.
  void note_edited_text();
  // The characters beyond the fixed set that are baked (or will be at the next rebuild),
  // in ascending order; and those no face has, embedded or lent (shown as U+FFFD).
  const std::vector<ImWchar>& extra_glyphs() const { return extra_; }
  const std::vector<char32_t>& missing_glyphs() const { return missing_; }
  // How many system faces lend glyphs.
  std::size_t lender_count() const { return lenders_.size(); }

  // Bakes this size at the next rebuild. Sizes are kept to a quarter point and within
  // kMinSize to kMaxSize; anything else (not a number) becomes the default size.
  void preload(FontFamily family, float size);
  // The font Dear ImGui's own widgets use (io.FontDefault).
  void set_default(FontFamily family, float size);

  // During a frame: the font for (family, size), never null once the atlas was built.
  // A size not baked yet is queued for the next rebuild and the nearest baked size of
  // the family is returned meanwhile (draw it with an explicit size).
  ImFont* get(FontFamily family, float size);
  ImFont* default_font() { return get(default_.first, default_.second / 4.0f); }

  // Device pixels per point (the display scale times the zoom). Values that are not
  // positive and finite are ignored.
  void set_pixels_per_point(float pixels_per_point);
  float pixels_per_point() const { return pixels_per_point_; }

  bool needs_rebuild() const { return dirty_; }

  // Between frames only. Rebuilds io.Fonts when needed and returns whether the atlas
  // changed (the renderer must then upload its texture again). When the faces cannot
  // be baked, Dear ImGui's built-in font stands in for every request.
  bool rebuild_if_needed(ImGuiIO& io);

  // How many fonts the atlas holds, and whether they come from the faces (false when the
  // built-in font stands in). For tests and diagnostics.
  std::size_t baked_count() const { return baked_.size(); }
  bool using_faces() const { return faces_ok_; }

  // The code points baked for every font: Latin-1 and Latin Extended-A, general
  // punctuation (dashes, bullets, the ellipsis), a few arrows and mathematical signs,
  // squares, triangles, circles and a diamond, check marks and U+FFFD. Pairs of first and
  // last, ending with 0.
  static const ImWchar* glyph_ranges();

 private:
  using Key = std::pair<FontFamily, int>;  // size in quarter points
  static int quarter_points(float size);
  const FontFace& face(FontFamily family) const;
  bool embedded_has(char32_t code_point);
  // Adds the fonts of `wanted_` to the cleared atlas; false when the atlas cannot be built.
  bool bake(ImFontAtlas& atlas, bool with_lenders);

  FontFace faces_[2];
  std::shared_ptr<FallbackFontSource> fallback_;
  std::bitset<0x10000> seen_;  // every code point met by note_code_point
  std::vector<ImWchar> extra_;
  std::vector<char32_t> missing_;
  std::vector<FontFace> lenders_;
  std::vector<ImWchar> main_ranges_;           // the fixed set and the extra characters
  std::vector<ImWchar> extra_ranges_;          // the extra characters alone
  std::shared_ptr<FaceCoverage> coverage_[2];  // the embedded faces' maps, made on demand
  std::set<Key> wanted_;
  std::map<Key, ImFont*> baked_;
  Key default_;
  float pixels_per_point_ = 1.0f;
  float baked_pixels_per_point_ = 0.0f;
  bool dirty_ = true;
  bool faces_ok_ = true;
};

}  // namespace corvane
