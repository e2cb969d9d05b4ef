/*
 * Recovers the visible texts of a frame from its draw data. Each visible atlas glyph is indexed by
 * its top-left texture coordinate. For each draw command, the vertices its indices touch are
 * scanned four at a time. A quad counts as a glyph when vertex 0 matches a glyph's top-left
 * coordinate and vertex 2 its bottom-right. The pen position and scale are rebuilt from the quad,
 * and consecutive glyphs join a Run; finish decides whether the run is kept.
 */
#include "support/drawn_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

#include "core/wide_string.h"

namespace corvane::test {
namespace {

// Points into the atlas, so it is valid only while the atlas lives.
struct GlyphRef {
  const ImFont* font = nullptr;
  const ImFontGlyph* glyph = nullptr;
};

using UvKey = std::pair<std::int64_t, std::int64_t>;

// Rounds to millionths so coordinates equal to float precision give identical map keys; for
// example 0.1234567 becomes 123457.
UvKey uv_key(ImVec2 uv) {
  return {std::llround(static_cast<double>(uv.x) * 1e6),
          std::llround(static_cast<double>(uv.y) * 1e6)};
}

// One glyph as drawn: where its pen stood and how far it moves.
struct PlacedGlyph {
  GlyphRef ref;
  float scale = 1.0f;
  float pen_x = 0.0f;
  float pen_y = 0.0f;
  Rect box;
};

// next_pen_x is where the pen stands after the run's last glyph; visible turns true once any glyph
// overlaps the clip.
struct Run {
  const ImFont* font = nullptr;
  float scale = 1.0f;
  float pen_y = 0.0f;
  float next_pen_x = 0.0f;
  std::string text;
  Rect box;
  Rect clip;
  bool visible = false;
};

bool same(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

}  // namespace

std::vector<DrawnText> drawn_texts(const ImDrawData& data, const ImFontAtlas& atlas) {
  std::map<UvKey, GlyphRef> by_uv;
  for (const ImFont* font : atlas.Fonts) {
    for (const ImFontGlyph& glyph : font->Glyphs) {
      if (!glyph.Visible) continue;
      // emplace keeps the first glyph found for a coordinate; later glyphs with the same top-left
      // are ignored.
      by_uv.emplace(uv_key({glyph.U0, glyph.V0}), GlyphRef{font, &glyph});
    }
  }

  std::vector<DrawnText> out;
  // The run is reset even when it is dropped, so an empty or clipped run never leaks into the next
  // one.
  auto finish = [&](Run& run) {
    if (!run.text.empty() && run.visible) {
      // The second stroke of a strong text repeats the run half a pixel to the right.
      const bool repeat = !out.empty() && out.back().text == run.text &&
                          same(out.back().bounds.min.x + 0.5f, run.box.min.x, 0.01f) &&
                          same(out.back().bounds.min.y, run.box.min.y, 0.01f);
      if (!repeat) out.push_back({run.text, run.box, run.clip});
    }
    run = Run{};
  };

  for (int l = 0; l < data.CmdListsCount; ++l) {
    const ImDrawList& list = *data.CmdLists[l];
    const ImVector<ImDrawVert>& v = list.VtxBuffer;
    Run run;
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback != nullptr || cmd.ElemCount == 0) continue;
      // The command's vertex range runs from the smallest to the largest index it uses; ElemCount
      // > 0 keeps first ≤ last.
      unsigned int first = ~0u;
      unsigned int last = 0;
      for (unsigned int i = 0; i < cmd.ElemCount; ++i) {
        const unsigned int index =
            cmd.VtxOffset + list.IdxBuffer[static_cast<int>(cmd.IdxOffset + i)];
        first = std::min(first, index);
        last = std::max(last, index);
      }
      const Rect clip{{cmd.ClipRect.x, cmd.ClipRect.y}, {cmd.ClipRect.z, cmd.ClipRect.w}};
      for (unsigned int i = first; i + 3 <= last;) {
        const auto found = by_uv.find(uv_key(v[static_cast<int>(i)].uv));
        const bool quad =
            found != by_uv.end() && uv_key(v[static_cast<int>(i + 2)].uv) ==
                                        uv_key({found->second.glyph->U1, found->second.glyph->V1});
        // A vertex that starts no glyph quad ends the run and advances by one, so the scan can
        // find a quad at any offset.
        if (!quad) {
          finish(run);
          ++i;
          continue;
        }
        const ImFontGlyph& g = *found->second.glyph;
        PlacedGlyph placed;
        placed.ref = found->second;
        placed.box = {{v[static_cast<int>(i)].pos.x, v[static_cast<int>(i)].pos.y},
                      {v[static_cast<int>(i + 2)].pos.x, v[static_cast<int>(i + 2)].pos.y}};
        const float glyph_w = g.X1 - g.X0;
        const float glyph_h = g.Y1 - g.Y0;
        // Scale is the drawn width over the atlas width: a glyph 10 wide drawn 15 wide gives 1.5.
        // Zero-width glyphs use the height, and a glyph with no size uses 1.
        placed.scale = glyph_w > 0.0f ? placed.box.width() / glyph_w
                                      : (glyph_h > 0.0f ? placed.box.height() / glyph_h : 1.0f);
        // Undoes the glyph's offset from the pen: box.min.x 102 with X0 1 at scale 2 puts the pen
        // at 100.
        placed.pen_x = placed.box.min.x - g.X0 * placed.scale;
        placed.pen_y = placed.box.min.y - g.Y0 * placed.scale;

        // A blank's width is the space glyph's advance, or 0.3 of the font size if the font has
        // none, scaled like the glyph.
        const float space = [&] {
          const ImFontGlyph* blank = placed.ref.font->FindGlyphNoFallback(' ');
          return (blank ? blank->AdvanceX : placed.ref.font->FontSize * 0.3f) * placed.scale;
        }();
        // A glyph joins only in the same font and scale, with its baseline within half a pixel.
        bool joins = run.font == placed.ref.font && same(run.scale, placed.scale, 0.01f) &&
                     same(run.pen_y, placed.pen_y, 0.5f);
        int blanks = 0;
        if (joins) {
          // Within one text the pen moves by whole advances: the gap is a number of blanks
          // to a hair. Texts side by side (table cells, a row of labels) leave other gaps.
          const float gap = placed.pen_x - run.next_pen_x;
          // With space 4, a gap of 8.02 gives 2 blanks and joins; a gap of 8.1 is 0.1 off 8 and
          // starts a new run.
          blanks = static_cast<int>(std::lround(gap / space));
          joins =
              blanks >= 0 && blanks <= 8 && same(gap, static_cast<float>(blanks) * space, 0.05f);
        }
        // A new run takes the clip of the command where it starts.
        if (!joins) {
          finish(run);
          run.font = placed.ref.font;
          run.scale = placed.scale;
          run.pen_y = placed.pen_y;
          run.box = placed.box;
          run.clip = clip;
        }
        for (int b = 0; b < blanks; ++b) run.text += ' ';
        append_utf8(run.text, static_cast<char32_t>(g.Codepoint));
        run.next_pen_x = placed.pen_x + g.AdvanceX * placed.scale;
        run.box = {
            {std::min(run.box.min.x, placed.box.min.x), std::min(run.box.min.y, placed.box.min.y)},
            {std::max(run.box.max.x, placed.box.max.x), std::max(run.box.max.y, placed.box.max.y)}};
        // One glyph with any positive-area overlap with the clip is enough to keep the whole run.
        const Rect seen = placed.box.intersect(clip);
        if (seen.max.x > seen.min.x && seen.max.y > seen.min.y) run.visible = true;
        i += 4;
      }
      // Runs never span commands: each command's last run is closed here.
      finish(run);
    }
  }
  return out;
}

// Only the ASCII space is stripped, since that is the only blank drawn_texts inserts.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace corvane::test
