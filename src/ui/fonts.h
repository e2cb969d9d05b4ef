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

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include <imgui.h>

namespace corvane {

enum class FontFamily : std::uint8_t { Proportional, Monospace };

struct FontFace {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
};

class FontRegistry {
 public:
  static constexpr float kMinSize = 4.0f;
  static constexpr float kMaxSize = 96.0f;

  // The embedded DejaVu faces, with the sizes the window's widgets use preloaded and
  // proportional 12.5 pt as the default font of Dear ImGui's own widgets.
  FontRegistry();
  FontRegistry(FontFace proportional, FontFace monospace);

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

  FontFace faces_[2];
  std::set<Key> wanted_;
  std::map<Key, ImFont*> baked_;
  Key default_;
  float pixels_per_point_ = 1.0f;
  float baked_pixels_per_point_ = 0.0f;
  bool dirty_ = true;
  bool faces_ok_ = true;
};

}  // namespace corvane
