/*
 * Tests FontRegistry through ImGuiHarness, running one frame first in each test so the registry
 * has baked its fonts before it is queried. Requested sizes are served from baked fonts: they are
 * rounded to quarter points, clamped to a range, and a missing size is lent the nearest baked one
 * until the next frame bakes it. A zoom change rebakes the fonts at device pixels while Dear ImGui
 * keeps measuring in points, so layouts and text bounds stay put across display scales. Characters
 * noted from shown texts are added to later bakes up to a bound, and characters no face has are
 * only reported.
 */
#include "ui/fonts.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>

#include "core/utf8.h"
#include "core/wide_string.h"
#include "support/imgui_harness.h"

namespace corvane {
namespace {

using test::ImGuiHarness;

// Frame callback that draws nothing; a frame still has to run so the registry bakes and applies
// its fonts.
void nothing(WindowContext&) {}

// The code points of a UTF-8 text.
std::u32string code_points(const std::string& utf8) {
  // Decodes by the lead byte alone: below 0x80 one byte, below 0xE0 two, below 0xF0 three,
  // otherwise four, with no check of the continuation bytes.
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // The mask keeps the payload bits of the lead byte: for length 2 it is 0xFF >> 3 = 0x1F. For
    // "°" (C2 B0) that gives 0x02, then (0x02 << 6) | (0xB0 & 0x3F) = 0xB0.
    char32_t cp = length == 1 ? c : c & (0xFF >> (length + 1));
    for (int k = 1; k < length; ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
    out.push_back(cp);
    i += length;
  }
  return out;
}

TEST(FontRegistry, BakesBothFamiliesAtTheWidgetSizes) {
  ImGuiHarness ui;
  ui.frame(nothing);
  FontRegistry& fonts = ui.fonts();
  EXPECT_TRUE(fonts.using_faces());
  EXPECT_FALSE(fonts.needs_rebuild());
  // At zoom 1 each widget size is baked at its own pixel size, so FontSize equals the request and
  // Scale stays 1.
  for (float size : {9.0f, 9.5f, 10.5f, 11.5f, 14.5f, 16.0f}) {
    ImFont* mono = fonts.get(FontFamily::Monospace, size);
    ASSERT_NE(mono, nullptr);
    EXPECT_FLOAT_EQ(mono->FontSize, size);
    EXPECT_FLOAT_EQ(mono->Scale, 1.0f);
  }
  ImFont* label = fonts.get(FontFamily::Proportional, 11.5f);
  ImFont* mono = fonts.get(FontFamily::Monospace, 11.5f);
  EXPECT_NE(label, mono);
  // Monospace: every glyph advances alike; the proportional face does not.
  EXPECT_FLOAT_EQ(mono->CalcTextSizeA(11.5f, 1e9f, 0, "iiii").x,
                  mono->CalcTextSizeA(11.5f, 1e9f, 0, "MMMM").x);
  EXPECT_LT(label->CalcTextSizeA(11.5f, 1e9f, 0, "iiii").x,
            label->CalcTextSizeA(11.5f, 1e9f, 0, "MMMM").x);
  // The default font is the proportional face at 12.5 points, and default_font() returns that same
  // object.
  EXPECT_EQ(ImGui::GetIO().FontDefault, fonts.get(FontFamily::Proportional, 12.5f));
  EXPECT_EQ(ImGui::GetIO().FontDefault, fonts.default_font());
}

TEST(FontRegistry, HasTheGlyphsTheTextsUse) {
  ImGuiHarness ui;
  ui.frame(nothing);
  const std::string texts[] = {
      "Corvane — Adaptive Undervolt & Thermal Control",    "CPU 64.2°C  |  -45 mV  |  4120 MHz",
      "v0.1.0 · Windows x64 · 1.20 MB standalone payload", "■ COOL GLIDE",
      "−45 ≤ x ≥ 3 ± 1 × 2 … • → ▲ ▼ ● ✓ Jürgen Łódź",
  };
  for (FontFamily family : {FontFamily::Proportional, FontFamily::Monospace}) {
    ImFont* font = ui.fonts().get(family, 11.0f);
    for (const std::string& text : texts) {
      for (char32_t cp : code_points(text)) {
        // FindGlyphNoFallback returns null for an absent glyph, where FindGlyph would hide the gap
        // behind the fallback glyph. The message names the code point in hex and the family.
        EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(cp)), nullptr)
            << "U+" << std::hex << static_cast<unsigned>(cp) << " family "
            << static_cast<int>(family);
      }
    }
  }
}

TEST(FontRegistry, RebakesAtTheNewScaleBetweenFramesKeepingSizesInPoints) {
  ImGuiHarness ui;
  ui.frame(nothing);
  const char* text = "CPU 64.2°C | -45 mV";
  const float at_100 =
      ui.fonts().get(FontFamily::Monospace, 10.5f)->CalcTextSizeA(10.5f, 1e9f, 0, text).x;

  // The new zoom takes effect only at the next frame. That frame asks for an immediate repaint,
  // which a zero repaint_after shows.
  ui.context().set_zoom(1.5f);
  EXPECT_EQ(ui.frame(nothing).repaint_after, std::chrono::milliseconds{0});  // redraw at once
  EXPECT_FALSE(ui.fonts().needs_rebuild());
  ImFont* mono = ui.fonts().get(FontFamily::Monospace, 10.5f);
  EXPECT_FLOAT_EQ(ui.fonts().pixels_per_point(), 1.5f);
  // 10.5 points × 1.5 = 15.75 pixels rasterised; Scale 1/1.5 maps the glyphs back to 10.5 points.
  EXPECT_FLOAT_EQ(mono->FontSize, 15.75f);  // rasterised for the device pixels
  EXPECT_FLOAT_EQ(mono->Scale, 1.0f / 1.5f);
  // Dear ImGui measures the font in points, so layouts do not move.
  float in_frame_size = 0.0f;
  ui.frame([&](WindowContext& w) {
    ImGui::PushFont(w.fonts().get(FontFamily::Monospace, 10.5f));
    in_frame_size = ImGui::GetFontSize();
    ImGui::PopFont();
  });
  EXPECT_FLOAT_EQ(in_frame_size, 10.5f);
  const float at_150 = mono->CalcTextSizeA(10.5f, 1e9f, 0, text).x;
  // The width may drift by up to 5%, since the glyphs were rasterised at another pixel size.
  EXPECT_NEAR(at_150, at_100, at_100 * 0.05f);
  // DisplaySize is in points: the harness's 1180-pixel width over 1.5 is about 786.7. The
  // framebuffer scale carries the 1.5.
  EXPECT_FLOAT_EQ(ImGui::GetIO().DisplaySize.x, 1180.0f / 1.5f);
  EXPECT_FLOAT_EQ(ImGui::GetIO().DisplayFramebufferScale.x, 1.5f);
}

TEST(FontRegistry, UnchangedScaleDoesNotRebuild) {
  ImGuiHarness ui;
  ui.frame(nothing);
  ImFont* before = ui.fonts().get(FontFamily::Monospace, 12.0f);
  ui.context().set_zoom(1.0f);
  ui.frames(3, nothing);
  EXPECT_EQ(ui.fonts().get(FontFamily::Monospace, 12.0f), before);
  // An unchanged zoom keeps the same font objects and asks for no extra frame.
  EXPECT_FALSE(ui.last().another_frame_now);
}

TEST(FontRegistry, ASizeNotBakedStandsInWithTheNearestAndIsBakedNext) {
  ImGuiHarness ui;
  ui.frame(nothing);
  std::vector<float> sizes_seen;
  const std::size_t before = ui.fonts().baked_count();
  const int frames = ui.settle([&](WindowContext& w) {
    sizes_seen.push_back(w.fonts().get(FontFamily::Monospace, 21.0f)->FontSize);
  });
  EXPECT_EQ(frames, 2);  // one more frame at once, with the new size
  ASSERT_EQ(sizes_seen.size(), 2u);
  // 21 is above every baked monospace size, so the largest one, 16, is lent for the first frame.
  EXPECT_FLOAT_EQ(sizes_seen[0], 16.0f);  // the largest baked monospace size stands in
  EXPECT_FLOAT_EQ(sizes_seen[1], 21.0f);
  EXPECT_EQ(ui.fonts().baked_count(), before + 1);
}

TEST(FontRegistry, OddSizesAreKeptInRange) {
  ImGuiHarness ui;
  ui.frame(nothing);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  ui.settle([&](WindowContext& w) {
    // NaN, negative, zero, huge and infinite sizes each still get a font.
    for (float size : {nan, -3.0f, 0.0f, 1e9f, std::numeric_limits<float>::infinity()}) {
      EXPECT_NE(w.fonts().get(FontFamily::Proportional, size), nullptr);
    }
  });
  // Out-of-range sizes clamp to the ends of the range, while NaN falls to the default 12.5.
  EXPECT_FLOAT_EQ(ui.fonts().get(FontFamily::Proportional, -3.0f)->FontSize,
                  FontRegistry::kMinSize);
  EXPECT_FLOAT_EQ(ui.fonts().get(FontFamily::Proportional, 1e9f)->FontSize, FontRegistry::kMaxSize);
  EXPECT_FLOAT_EQ(ui.fonts().get(FontFamily::Proportional, nan)->FontSize, 12.5f);
  // Quarter points: 11.6 is served by 11.5.
  EXPECT_EQ(ui.fonts().get(FontFamily::Proportional, 11.6f),
            ui.fonts().get(FontFamily::Proportional, 11.5f));
}

TEST(FontRegistry, FacesThatAreNotFontsFallBackToTheBuiltInFont) {
  // A 64-byte buffer with a readable prefix followed by zeros, paired with an empty face; the
  // harness is 800 by 600 pixels at scale 1.25.
  static const unsigned char garbage[64] = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'};
  ImGuiHarness ui(FontRegistry(FontFace{garbage, sizeof garbage}, FontFace{nullptr, 0}), 800, 600,
                  1.25f);
  ui.settle([&](WindowContext& w) {
    ImFont* font = w.fonts().get(FontFamily::Monospace, 11.0f);
    ASSERT_NE(font, nullptr);
    // Drawn in white so that the vertices this call emits can be counted afterwards.
    ImGui::GetWindowDrawList()->AddText(font, 11.0f, ImVec2(5, 5), IM_COL32_WHITE, "still drawn");
  });
  EXPECT_FALSE(ui.fonts().using_faces());
  EXPECT_FALSE(ui.last().another_frame_now);
  // The built-in font still produced geometry, and no extra frame is pending after settling.
  EXPECT_GT(ui.count_vertices_with_color(IM_COL32_WHITE), 0u);
}

TEST(FontRegistry, TextCoversTheSamePointsOnEveryDisplayScale) {
  const ImU32 colour = IM_COL32(224, 159, 62, 255);
  // Builds an 800-pixel-wide harness at the given scale, draws the text in a colour used nowhere
  // else, and returns that colour's bounds.
  auto text_box = [&](float native_scale) {
    ImGuiHarness ui(800, 600, native_scale);
    ui.settle([&](WindowContext& w) {
      ImGui::GetForegroundDrawList()->AddText(w.fonts().get(FontFamily::Monospace, 16.0f), 16.0f,
                                              ImVec2(10, 20), colour, "MMMM 64.2°C");
    });
    EXPECT_FLOAT_EQ(ImGui::GetIO().DisplaySize.x, 800.0f / native_scale);
    return ui.bounds_of_color(colour).value_or(test::Bounds{});
  };
  const test::Bounds at_100 = text_box(1.0f);
  const test::Bounds at_200 = text_box(2.0f);
  EXPECT_GE(at_100.min_x, 10.0f);
  // Eleven glyphs of a 16-point face span well over 60 units.
  EXPECT_GT(at_100.max_x - at_100.min_x, 60.0f);  // eleven glyphs of a 16-pt face
  // At scale 2 the glyphs are rasterised twice as large, yet their bounds land within one unit of
  // the scale-1 bounds.
  EXPECT_NEAR(at_200.min_x, at_100.min_x, 1.0f);
  EXPECT_NEAR(at_200.max_x, at_100.max_x, 1.0f);
  EXPECT_NEAR(at_200.max_y, at_100.max_y, 1.0f);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

using test::ImGuiHarness;

void no_drawing(WindowContext&) {}

// Steps by the decoder's reported length, or by one byte when that length is zero, so a byte that
// fails to decode cannot stall the loop.
std::u32string decoded(std::string_view utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Char c = decode_utf8(utf8, i);
    out.push_back(c.code_point);
    i += c.length ? c.length : 1;
  }
  return out;
}

// User names, folders and device names in other scripts are baked once a shown text holds
// them: Latin Extended, Greek and Cyrillic from the embedded faces, in both families.
TEST(FontRegistry, UserNamesInOtherScriptsAreBaked) {
  const std::string names[] = {"C:\\Users\\Ωmega", "Дмитрий", "Ελένη",
                               "Łukasz",           "Nguyễn",  "Ærøskøbing Ðorđe Şükrü ǅ"};
  ImGuiHarness ui;
  ui.frame(no_drawing);
  FontRegistry& fonts = ui.fonts();
  // Noting texts with characters outside the baked set marks the registry for a rebuild; settling
  // runs the frames that rebake.
  for (const std::string& name : names) fonts.note_text(name);
  EXPECT_TRUE(fonts.needs_rebuild());
  ui.settle(no_drawing);
  EXPECT_FALSE(fonts.needs_rebuild());
  for (FontFamily family : {FontFamily::Proportional, FontFamily::Monospace}) {
    for (float size : {10.5f, 12.5f}) {
      ImFont* font = fonts.get(family, size);
      for (const std::string& name : names) {
        // Both families at two sizes must now hold every character of every name.
        for (char32_t cp : decoded(name)) {
          EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(cp)), nullptr)
              << name << " U+" << std::hex << static_cast<unsigned>(cp);
        }
      }
    }
  }
  EXPECT_TRUE(fonts.missing_glyphs().empty());
  // Texts seen before cost no further rebuild.
  for (const std::string& name : names) fonts.note_text(name);
  EXPECT_FALSE(fonts.needs_rebuild());
}

// The embedded faces have no CJK: natively (no system fonts) the collector reports each
// such character once, and nothing is re-baked for it.
TEST(FontRegistry, CharactersNoFaceHasAreReportedMissing) {
  ImGuiHarness ui;
  ui.frame(no_drawing);
  FontRegistry& fonts = ui.fonts();
  fonts.note_text("C:\\Users\\王小明\\AppData");  // Wang Xiaoming
  fonts.note_text("王小明 さくら 김민준");
  // Each character appears once, in order of first sighting; 王小明, noted twice, is listed only
  // once.
  EXPECT_EQ(fonts.missing_glyphs(), (std::vector<char32_t>{0x738B, 0x5C0F, 0x660E, 0x3055, 0x304F,
                                                           0x3089, 0xAE40, 0xBBFC, 0xC900}));
  EXPECT_TRUE(fonts.extra_glyphs().empty());
  // Characters no face can supply are not added to the extra glyphs, so no rebuild follows.
  EXPECT_FALSE(fonts.needs_rebuild());
  EXPECT_EQ(fonts.lender_count(), 0u);
}

// However many characters the texts bring, the atlas stays bounded.
TEST(FontRegistry, ExtraCharactersAreBounded) {
  ImGuiHarness ui;
  ui.frame(no_drawing);
  FontRegistry& fonts = ui.fonts();
  // Together these note 448 + 256 = 704 code points, more than the extra set accepts, and the set
  // stops at kMaxExtraGlyphs.
  for (char32_t cp = 0x0370; cp < 0x0530; ++cp) fonts.note_code_point(cp);  // Greek, Cyrillic
  for (char32_t cp = 0x1E00; cp < 0x1F00; ++cp) fonts.note_code_point(cp);  // Latin Ext. Additional
  EXPECT_EQ(fonts.extra_glyphs().size(), FontRegistry::kMaxExtraGlyphs);
  ui.settle(no_drawing);
  EXPECT_TRUE(fonts.using_faces());
  const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  // With the capped extras baked, the atlas texture stays within 4096 × 4096 texels.
  EXPECT_LE(atlas.TexWidth * atlas.TexHeight, 4096 * 4096);
}

}  // namespace
}  // namespace corvane
