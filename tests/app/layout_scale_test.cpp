// The pages at every UI scale the Appearance view offers: no text is cut off by the edge
// of what it is drawn in, unless that area scrolls sideways to show it.

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/app_rig.h"
#include "support/full_snapshot.h"
#include "ui/geometry.h"

namespace corvane {
namespace {

struct CutText {
  std::string window;
  float x = 0.0f;
  float y = 0.0f;
  float clip_left = 0.0f;
  float clip_right = 0.0f;
};

// Glyphs are the textured quads of the draw data (the white pixel and the baked line
// strokes aside). Dear ImGui leaves a glyph that crosses the clip rectangle to the
// renderer's scissor: any such vertex outside its command's clip rectangle, in a window
// that cannot scroll sideways, belongs to a text that is cut.
std::vector<CutText> cut_texts(const ImDrawData& data, std::size_t* glyph_vertices = nullptr) {
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  const ImVec2 white = atlas.TexUvWhitePixel;
  const ImFontAtlasCustomRect* lines = atlas.GetCustomRectByIndex(atlas.PackIdLines);
  const float u0 = lines ? lines->X / static_cast<float>(atlas.TexWidth) : 2.0f;
  const float v0 = lines ? lines->Y / static_cast<float>(atlas.TexHeight) : 2.0f;
  const float u1 = lines ? (lines->X + lines->Width) / static_cast<float>(atlas.TexWidth) : 2.0f;
  const float v1 = lines ? (lines->Y + lines->Height) / static_cast<float>(atlas.TexHeight) : 2.0f;
  std::vector<CutText> out;
  for (int l = 0; l < data.CmdListsCount; ++l) {
    const ImDrawList* list = data.CmdLists[l];
    const ImGuiWindow* window =
        list->_OwnerName ? ImGui::FindWindowByName(list->_OwnerName) : nullptr;
    // Only an area that shows a sideways scroll bar is exempt: content that merely
    // overflows an area without one cannot be reached, and skipping such an area would
    // leave all of the page's texts unchecked.
    if (window && window->ScrollbarX) continue;
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      for (unsigned int i = 0; i < cmd.ElemCount; ++i) {
        const ImDrawVert& v = list->VtxBuffer[static_cast<int>(
            cmd.VtxOffset + list->IdxBuffer[static_cast<int>(cmd.IdxOffset + i)])];
        if (v.uv.x == white.x && v.uv.y == white.y) continue;
        if (v.uv.x >= u0 && v.uv.x <= u1 && v.uv.y >= v0 && v.uv.y <= v1) continue;
        if (glyph_vertices) ++*glyph_vertices;
        if (v.pos.x < cmd.ClipRect.x - 0.5f || v.pos.x > cmd.ClipRect.z + 0.5f) {
          out.push_back({list->_OwnerName ? list->_OwnerName : "", v.pos.x, v.pos.y, cmd.ClipRect.x,
                         cmd.ClipRect.z});
          break;  // one report per command
        }
      }
    }
  }
  return out;
}

// The scroll area of the page shown (the child window the central panel begins).
ImGuiWindow* page_scroll_window() {
  for (ImGuiWindow* w : GImGui->Windows) {
    const std::string_view name(w->Name);
    const std::string_view last = name.substr(name.rfind('/') + 1);
    if (w->Active && last.starts_with("corvane_central_scroll")) return w;
  }
  return nullptr;
}

TEST(LayoutScale, NoTextOfControlAndAlgorithmIsCutAtAnyScale) {
  for (float scale : {0.85f, 1.0f, 1.25f, 1.5f}) {
    for (Page page : {Page::Control, Page::Algorithm}) {
      SCOPED_TRACE(testing::Message() << "scale " << scale << " page " << page_name(page));
      test::AppRigOptions options;
      options.config.a11y.ui_scale = scale;
      // Tall enough to show the whole page: nothing is left out below the fold.
      options.height = 4000.0f;
      test::AppRig rig(options);
      rig.daemon.status->write([](SharedState& s) { s = test::full_snapshot(); });
      rig.on_frame([&](FrameContext& f) { f.page = page; });
      rig.settle();
      rig.frames(2);
      rig.settle();
      std::size_t glyph_vertices = 0;
      const std::vector<CutText> cuts = cut_texts(rig.ui.draw_data(), &glyph_vertices);
      EXPECT_GT(glyph_vertices, 2000u) << "the page's texts were looked at";
      ASSERT_NE(page_scroll_window(), nullptr);
      EXPECT_LE(page_scroll_window()->ScrollMax.x, 0.0f) << "the page is not wider than its view";
      ASSERT_NE(rig.app().access_tree().find_by_label(page_name(page)), nullptr);
      for (const CutText& cut : cuts) {
        ADD_FAILURE() << "text cut in " << cut.window << " at (" << cut.x << ", " << cut.y
                      << "), clip " << cut.clip_left << ".." << cut.clip_right;
      }
    }
  }
}

struct ScaleChange {
  float from;
  float to;
};

// The UI scale applies when the slider is released and the page reflows at the new scale;
// the slider, last seen near the bottom of the page's visible part, stays in view.
class UiScaleSliderInView : public testing::TestWithParam<ScaleChange> {};

TEST_P(UiScaleSliderInView, AfterTheScaleChangesFromNearTheBottom) {
  const ScaleChange change = GetParam();
  test::AppRigOptions options;
  options.config.a11y.ui_scale = change.from;
  test::AppRig rig(options);
  rig.on_frame([](FrameContext& f) { f.page = Page::Appearance; });
  rig.settle();
  rig.frames(2);
  rig.settle();
  const auto slider = [&] { return rig.app().access_tree().find_by_label("UI Scale (%)"); };
  const auto view = [&] {
    const ImGuiWindow* w = page_scroll_window();
    return w ? Rect{{w->InnerRect.Min.x, w->InnerRect.Min.y},
                    {w->InnerRect.Max.x, w->InnerRect.Max.y}}
             : Rect{};
  };
  ASSERT_NE(page_scroll_window(), nullptr);
  ASSERT_GT(page_scroll_window()->ScrollMax.y, 0.0f) << "the page scrolls at this scale";

  // The page scrolled (as by the scroll bar) so that the slider's lower edge lies just
  // above the bottom of the view.
  for (int i = 0; i < 3; ++i) {
    ImGuiWindow* page = page_scroll_window();
    ImGui::SetScrollY(page, page->Scroll.y + slider()->bounds.max.y - (view().max.y - 8.0f));
    rig.frames(2);
  }
  const Rect before = slider()->bounds;
  const Rect shown_before = view();
  ASSERT_LE(before.max.y, shown_before.max.y);
  ASSERT_GE(before.min.y, shown_before.max.y - shown_before.height() / 4.0f)
      << "the slider was brought near the bottom of the view";

  // A click at the track's end sets the scale (the slider applies it on release).
  const float zoom_before = rig.ui.context().zoom();
  const float x = change.to > change.from ? before.max.x - 1.0f : before.min.x + 1.0f;
  rig.ui.click(x * zoom_before, before.center_y() * zoom_before);
  rig.settle();
  rig.frames(3);
  rig.settle();
  ASSERT_FLOAT_EQ(rig.ui.context().zoom(), change.to) << "the click set the scale";

  const Rect after = slider()->bounds;
  const Rect shown = view();
  EXPECT_GE(after.min.y, shown.min.y);
  EXPECT_LE(after.max.y, shown.max.y);
}

INSTANTIATE_TEST_SUITE_P(LayoutScale, UiScaleSliderInView,
                         testing::Values(ScaleChange{1.0f, 1.5f}, ScaleChange{1.5f, 0.85f}));

}  // namespace
}  // namespace corvane
