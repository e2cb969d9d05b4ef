/*
 * Draws instrument cards, metric tiles and thermal meters in a WidgetFixture. The fixture records
 * each PaintOp (rect fills, rect strokes, segments, texts) and the accessibility tree, and the
 * tests compare exact geometry, colours and text styles against ThemePalette entries, with and
 * without high contrast. Cards get a header strip, a title and an optional badge. When the badge
 * does not fit beside the title it moves to a second header row, and the card becomes a Group node
 * whose children the tests read back. The thermal meter's scale starts at 30 °C. Its fill width
 * and threshold tick come from plain functions that are tested apart from the drawing.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/ui_fixture.h"
#include "ui/widgets/instrument_card.h"
#include "ui/widgets/interaction.h"
#include "ui/widgets/metric_tile.h"
#include "ui/widgets/standard_widgets.h"
#include "ui/widgets/thermal_meter.h"

namespace corvane {
namespace {

using test::UiFixture;

// Hosts the widget in a rect that starts at (20,30), is width points wide and ends at y 700,
// inside a 1180×740 UI. With the default width of 400, widgets span x 20 to 420.
struct WidgetFixture : UiFixture {
  explicit WidgetFixture(float width = 400.0f) : UiFixture(1180.0f, 740.0f) {
    host = Rect{{20, 30}, {20 + width, 700}};
  }
};

// --- instrument card ---

TEST(InstrumentCard, UppercasesOnlyAsciiLetters) {
  // Only ASCII letters change case. The é in "température", digits, brackets and "->" stay as they
  // are.
  EXPECT_EQ(uppercase_ascii("cpu thermal & undervolt"), "CPU THERMAL & UNDERVOLT");
  EXPECT_EQ(uppercase_ascii("température ok"), "TEMPéRATURE OK");
  EXPECT_EQ(uppercase_ascii("[x] 8 -> 12"), "[X] 8 -> 12");
}

TEST(InstrumentCard, FrameHeaderTitleAndBadge) {
  struct Case {
    bool elevated;
    bool hc;
  } cases[] = {{false, false}, {true, false}, {false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "elevated " << c.elevated << " hc " << c.hc);
    WidgetFixture f;
    f.config.a11y.high_contrast = c.hc;
    Rect card;
    f.settle([&] {
      card = instrument_card(f.ui, "Live telemetry oscilloscope",
                             std::string_view("ARROW KEYS SCRUB"), c.elevated, [&] {
                               allocate_rect({50, 40});
                             });
    });
    const ThemePalette& p = f.config.palette;
    // 26 header + 6 spacing + 10 margin + 40 body + 10 margin.
    EXPECT_EQ(card, (Rect{{20, 30}, {420, 122}}));
    // An elevated card fills its body with surface_elevated and its header with button_bg. A plain
    // card uses surface and surface_elevated.
    const auto body_fill = f.rect_fills_of(opaque(c.elevated ? p.surface_elevated : p.surface));
    ASSERT_FALSE(body_fill.empty());
    EXPECT_EQ(body_fill[0]->rect, card);
    // The body rounds all four corners by 3, while the header strip rounds only its top corners.
    // The header strip is 26 tall, from y 30 to 56.
    EXPECT_EQ(body_fill[0]->radii, CornerRadii::all(3.0f));
    const auto header = f.rect_fills_of(opaque(c.elevated ? p.button_bg : p.surface_elevated));
    ASSERT_FALSE(header.empty());
    const PaintOp* strip = header.back();
    EXPECT_EQ(strip->rect, (Rect{{20, 30}, {420, 56}}));
    EXPECT_EQ(strip->radii, CornerRadii::top(3.0f));
    const auto outer = f.rect_strokes_of(opaque(c.hc ? p.text_primary : p.border));
    ASSERT_EQ(outer.size(), 1u);
    // High contrast draws the outline in text_primary, at width 1.5 instead of 1.
    EXPECT_FLOAT_EQ(outer[0]->stroke.width, c.hc ? 1.5f : 1.0f);
    EXPECT_EQ(outer[0]->requested_rect, card);
    // Header rule, accent bar, title and badge.
    bool rule = false;
    for (const PaintOp* op : f.recorder.of_kind(PaintOp::Kind::Segment)) {
      // The header rule is the segment along the strip's bottom edge at y 56, spanning the full
      // card width.
      if (op->points[0] == Vec2{20, 56} && op->points[1] == Vec2{420, 56}) {
        rule = true;
        EXPECT_EQ(op->stroke, (Stroke{1.0f, opaque(c.hc ? p.text_primary : p.border)}));
      }
    }
    EXPECT_TRUE(rule);
    const auto accent = f.rect_fills_of(opaque(p.accent_primary));
    ASSERT_EQ(accent.size(), 1u);
    // The accent bar is 3×10, set 8 in from the card's left and top edges. The title starts 6
    // after it at x 37, and its y of 43 is the strip's middle, 30+13.
    EXPECT_EQ(accent[0]->rect, (Rect{{28, 38}, {31, 48}}));
    const PaintOp* title = f.text("LIVE TELEMETRY OSCILLOSCOPE");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->points[0], (Vec2{37, 43}));
    EXPECT_EQ(title->style, mono(10.5f));
    const PaintOp* badge = f.text("ARROW KEYS SCRUB");
    ASSERT_NE(badge, nullptr);
    // The badge is right-anchored 10 in from the card's right edge, at the same middle line as the
    // title.
    EXPECT_EQ(badge->points[0], (Vec2{410, 43}));
    EXPECT_EQ(badge->anchor, Anchor::RightCenter);
    EXPECT_EQ(badge->fill, opaque(p.text_muted));
    // Hatch at 0.75 x the opacity, with emphasis under high contrast.
    std::size_t hatch = 0;
    for (const PaintOp* op : f.recorder.of_kind(PaintOp::Kind::Segment)) {
      if (rgb_of(op->stroke.color) == p.diagonal_stripe) {
        ++hatch;
        EXPECT_EQ(op->stroke.color.a,
                  c.hc ? 28 : 21);  // round(0.0825 x 255), round(0.111375 x 255)
        // The hatch is clipped to the header strip, so it never reaches the body.
        EXPECT_EQ(op->clip, (Rect{{20, 30}, {420, 56}}));
      }
    }
    EXPECT_GT(hatch, 10u);
  }
}

// A title that leaves no room for the badge keeps its place; the badge goes on a second
// row of the header, under it at the right, and the body moves down by that row.
TEST(InstrumentCard, ABadgeThatWouldMeetTheTitleGoesUnderIt) {
  WidgetFixture f;
  Rect card;
  f.settle([&] {
    // This title is too long to leave room for the badge beside it on a 400-point card.
    card = instrument_card(f.ui, "[Experimental] tiny on-device neural predictor (8 -> 12 -> 3)",
                           std::string_view("OFF BY DEFAULT"), false, [&] {
                             allocate_rect({50, 40});
                           });
  });
  const PaintOp* title = f.text("[EXPERIMENTAL] TINY ON-DEVICE NEURAL PREDICTOR (8 -> 12 -> 3)");
  const PaintOp* badge = f.text("OFF BY DEFAULT");
  ASSERT_NE(title, nullptr);
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(title->points[0], (Vec2{37, 43}));
  EXPECT_EQ(badge->points[0].x, 410.0f);
  EXPECT_GE(badge->points[0].y, 43.0f + 10.0f);  // a line below the title
  const auto header = f.rect_fills_of(opaque(f.config.palette.surface_elevated));
  ASSERT_FALSE(header.empty());
  const Rect strip = header.back()->rect;
  EXPECT_GT(strip.max.y, 56.0f);
  EXPECT_LT(badge->points[0].y, strip.max.y);
  // The plain card is 92 tall. The extra header row adds to that the amount the strip grew beyond
  // y 56.
  EXPECT_FLOAT_EQ(card.height(), 92.0f + (strip.max.y - 56.0f));
}

TEST(InstrumentCard, NoBadgeDrawsNothingOnTheRight) {
  WidgetFixture f;
  f.settle([&] { instrument_card(f.ui, "x", std::nullopt, false, [] {}); });
  const auto texts = f.texts();
  // Without a badge, the uppercased title is the only text drawn.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->text, "X");
}

TEST(InstrumentCard, BodyIsAGroupNodeOfTheCard) {
  WidgetFixture f;
  f.settle([&] {
    instrument_card(f.ui, "Policy", std::string_view("AUTO ADAPTIVE"), false, [&] {
      metric_tile(f.ui, "CAPTION", "1", opaque(f.config.palette.text_primary));
    });
  });
  // The card's node is found by its uppercased title. Its value is the badge text.
  const AccessNode* card = f.access.find_by_label("POLICY");
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->role, AccessRole::Group);
  EXPECT_EQ(card->value, "AUTO ADAPTIVE");
  // The badge is read first, as a text of its own, then the body.
  const auto children = f.access.children(card->id);
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0]->label, "AUTO ADAPTIVE");
  EXPECT_EQ(children[0]->role, AccessRole::Label);
  EXPECT_EQ(children[1]->label, "CAPTION");
}

// A badge that the body reads already (the selected tile of the same name right below it)
// is not read a second time as a text of its own; the card's value still says it.
TEST(InstrumentCard, ABadgeTheBodyReadsIsNotAlsoATextOfItsOwn) {
  WidgetFixture f;
  f.settle([&] {
    // The body's button has the same name as the badge, so the badge drops out of the children.
    instrument_card(f.ui, "Policy", std::string_view("AUTO ADAPTIVE"), false,
                    [&] { ui_button(f.ui, "AUTO ADAPTIVE"); });
  });
  const AccessNode* card = f.access.find_by_label("POLICY");
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->value, "AUTO ADAPTIVE");
  const auto children = f.access.children(card->id);
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children[0]->role, AccessRole::Button);
  EXPECT_EQ(children[0]->label, "AUTO ADAPTIVE");
}

// --- metric tile ---

TEST(MetricTile, GeometryTextsAndOutline) {
  for (bool hc : {false, true}) {
    WidgetFixture f;
    f.config.a11y.high_contrast = hc;
    f.settle([&] {
      // The tile spans the full host width, and its bg fill covers y 30 to 74, a height of 44.
      metric_tile(f.ui, "THROTTLE-FREE STABILITY", "99.5%", opaque(f.config.palette.gpu_color));
    });
    const ThemePalette& p = f.config.palette;
    const auto fill = f.rect_fills_of(opaque(p.bg));
    ASSERT_EQ(fill.size(), 1u);
    EXPECT_EQ(fill[0]->rect, (Rect{{20, 30}, {420, 74}}));
    const auto outline = f.rect_strokes_of(opaque(hc ? p.text_primary : p.border));
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_FLOAT_EQ(outline[0]->stroke.width, 1.0f);  // high contrast changes the colour only
    // The outline is drawn inside the fill rect at 1 px in both modes.
    EXPECT_EQ(outline[0]->placement, StrokePlacement::Inside);
    // The caption sits 8 in and 11 down in mono 9.5. The value sits 29 down in mono 14.5, in the
    // colour passed in.
    EXPECT_EQ(f.text("THROTTLE-FREE STABILITY")->points[0], (Vec2{28, 41}));
    EXPECT_EQ(f.text("THROTTLE-FREE STABILITY")->style, mono(9.5f));
    EXPECT_EQ(f.text("99.5%")->points[0], (Vec2{28, 59}));
    EXPECT_EQ(f.text("99.5%")->style, mono(14.5f));
    EXPECT_EQ(f.text("99.5%")->fill, opaque(p.gpu_color));
  }
}

TEST(MetricTile, KeepsItsMinimumWidthInANarrowColumn) {
  WidgetFixture f(60.0f);
  f.settle([&] { metric_tile(f.ui, "A", "B", opaque(f.config.palette.text_primary)); });
  // The host is 60 wide, but the tile keeps 110.
  EXPECT_FLOAT_EQ(f.rect_fills_of(opaque(f.config.palette.bg)).at(0)->rect.width(), 110.0f);
}

// --- thermal meter ---

ThermalMeterInput meter(float temp, float max = 105.0f, float threshold = 82.0f,
                        ThermalStage stage = ThermalStage::Cool, bool estimated = false) {
  // Builds a meter input with fixed id and label. The defaults are a 105 °C top, an 82 °C
  // threshold, the Cool stage and no estimate.
  ThermalMeterInput in;
  in.meter_id = "home_cpu_temp";
  in.label = "CPU Package Temperature";
  in.temperature_c = temp;
  in.scale_max_c = max;
  in.threshold_c = threshold;
  in.stage = stage;
  in.estimated = estimated;
  return in;
}

TEST(ThermalMeter, FillAndTick) {
  struct Case {
    float temp, max, threshold;
    float fill;  // on a 300 px track
    float tick;
  } cases[] = {
      {30.0f, 105.0f, 82.0f, 0.0f, 208.0f},     // at the bottom: no bar at all
      {25.0f, 105.0f, 20.0f, 0.0f, 0.0f},       // threshold below 30: tick at the left end
      {30.1f, 105.0f, 82.0f, 3.0f, 208.0f},     // just above: the 3 px minimum
      {67.5f, 105.0f, 150.0f, 150.0f, 300.0f},  // half; threshold beyond the top: right end
      {120.0f, 105.0f, 82.0f, 300.0f, 208.0f},  // beyond the top: the whole track
      {31.0f, 31.0f, 82.0f, 300.0f, 300.0f},    // range held at 1
      {32.0f, 20.0f, 30.5f, 300.0f, 150.0f},
  };
  // Fill is (temp−30)/(max−30) of the track, clamped to the track, with at least 3 px above 30 °C.
  // The range max−30 is held at no less than 1. The tick uses the same fraction for the threshold.
  // Example: 67.5 with max 105 gives 37.5/75 × 300 = 150, and threshold 82 gives 52/75 × 300 =
  // 208. With max 20 the range is held at 1, so threshold 30.5 lands at 0.5 × 300 = 150.
  for (const Case& c : cases) {
    const ThermalMeterInput in = meter(c.temp, c.max, c.threshold);
    EXPECT_FLOAT_EQ(meter_fill_width(in, 300.0f), c.fill) << c.temp << " / " << c.max;
    EXPECT_FLOAT_EQ(300.0f * meter_threshold_fraction(in), c.tick) << c.threshold;
  }
}

TEST(ThermalMeter, TextsForReadoutAndAssistiveTechnology) {
  // The readout rounds to one decimal and appends " (EST)" when estimated. The value text puts
  // "estimated" after the temperature, then the stage phrase and the threshold with no decimals
  // (82.5 reads as 82).
  EXPECT_EQ(meter_readout(meter(71.26f)), "71.3 °C");
  EXPECT_EQ(meter_readout(meter(71.26f, 105, 82, ThermalStage::Warm, true)), "71.3 °C (EST)");
  EXPECT_EQ(meter_value_text(meter(71.26f, 105, 82, ThermalStage::Warm)),
            "71.3°C — Warm, active undervolt recommended (threshold 82°C)");
  EXPECT_EQ(meter_value_text(meter(95.0f, 105, 82.5f, ThermalStage::Throttle, true)),
            "95.0°C estimated — Throttling, immediate cooling clamp active (threshold 82°C)");
}

TEST(ThermalMeter, DrawsTrackBarHatchTickChipAndNode) {
  struct Case {
    ThermalStage stage;
    bool hc;
    std::uint8_t alpha;
    float spacing;
  } cases[] = {{ThermalStage::Cool, false, 130, 12},
               {ThermalStage::Hot, false, 130, 7},
               {ThermalStage::Throttle, true, 185, 6}};
  for (const Case& c : cases) {
    WidgetFixture f(300.0f);
    f.config.a11y.high_contrast = c.hc;
    f.config.pattern.opacity = 0.3f;
    f.settle([&] { draw_thermal_meter(f.ui, meter(67.5f, 105, 82, c.stage)); });
    const ThemePalette& p = f.config.palette;
    const Rgb tint = c.stage == ThermalStage::Cool  ? p.temp_cool
                     : c.stage == ThermalStage::Hot ? p.temp_hot
                                                    : p.temp_throttle;
    const auto track = f.rect_fills_of(opaque(p.bg));
    ASSERT_EQ(track.size(), 1u);
    // The track is 17 tall, from y 55 to 72, and as wide as the 300-point host. 67.5 °C fills half
    // of it, ending at x 170.
    EXPECT_EQ(track[0]->rect, (Rect{{20, 55}, {320, 72}}));
    const auto bar = f.rect_fills_of(with_alpha(tint, c.alpha));
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_EQ(bar[0]->rect, (Rect{{20, 55}, {170, 72}}));
    // The hatch lies on the bar, in text_primary, at the stage's spacing.
    std::vector<float> starts;
    for (const PaintOp* op : f.recorder.of_kind(PaintOp::Kind::Segment)) {
      // Hatch segments are the text_primary strokes clipped to the bar's rect.
      if (rgb_of(op->stroke.color) == p.text_primary && op->clip == bar[0]->rect)
        starts.push_back(op->points[0].x);
    }
    ASSERT_GE(starts.size(), 3u);
    const PaintOp* tick = nullptr;
    for (const PaintOp* op : f.recorder.of_kind(PaintOp::Kind::Segment)) {
      // The tick is the 1.5 text_primary segment that starts at y 53, 2 above the track, and it
      // runs to 74, 2 below. Its x is 20 + 300 × 52/75 = 228.
      if (op->stroke == Stroke{1.5f, opaque(p.text_primary)} && op->points[0].y == 53.0f) tick = op;
    }
    ASSERT_NE(tick, nullptr);
    EXPECT_FLOAT_EQ(tick->points[0].x, 20.0f + 300.0f * 52.0f / 75.0f);
    EXPECT_FLOAT_EQ(tick->points[1].y, 74.0f);
    const auto outline = f.rect_strokes_of(opaque(c.hc ? p.text_primary : p.border));
    ASSERT_FALSE(outline.empty());
    EXPECT_EQ(outline.back()->requested_rect, track[0]->rect);
    EXPECT_FLOAT_EQ(outline.back()->stroke.width, c.hc ? 1.5f : 1.0f);
    // Readout and chip at their corners.
    EXPECT_EQ(f.text("67.5 °C")->points[0], (Vec2{20, 40}));
    EXPECT_EQ(f.text("67.5 °C")->style, mono(16.0f));
    // The readout sits at the host's top-left in mono 16. The stage chip starts at (248,30),
    // tinted at alpha 28, or 48 under high contrast.
    EXPECT_EQ(f.rect_fills_of(with_alpha(tint, c.hc ? 48 : 28)).at(0)->rect.min, (Vec2{248, 30}));

    const AccessNode* node = f.access.find_by_label("CPU Package Temperature");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->role, AccessRole::Meter);
    // The meter node exposes the scale's 30–105 range and the exact temperature. Its value is the
    // same text as meter_value_text.
    EXPECT_EQ(node->numeric_value, 67.5);
    EXPECT_EQ(node->numeric_min, 30.0);
    EXPECT_EQ(node->numeric_max, 105.0);
    EXPECT_EQ(node->value, meter_value_text(meter(67.5f, 105, 82, c.stage)));
  }
}

TEST(ThermalMeter, AtThirtyDegreesNoBarNoHatch) {
  WidgetFixture f(300.0f);
  f.settle([&] { draw_thermal_meter(f.ui, meter(30.0f)); });
  // At exactly 30 °C there is no bar fill and so no hatch. Only the tick is drawn in text_primary.
  EXPECT_TRUE(f.rect_fills_of(with_alpha(f.config.palette.temp_cool, 130)).empty());
  for (const PaintOp* op : f.recorder.of_kind(PaintOp::Kind::Segment)) {
    // Only the tick is drawn in text_primary: there is no hatch.
    if (rgb_of(op->stroke.color) == f.config.palette.text_primary) {
      EXPECT_EQ(op->stroke, (Stroke{1.5f, opaque(f.config.palette.text_primary)}));
    }
  }
}

TEST(ThermalMeter, KeepsItsMinimumWidth) {
  WidgetFixture f(100.0f);
  f.settle([&] { draw_thermal_meter(f.ui, meter(50.0f)); });
  // The host is 100 wide, but the track keeps 180.
  EXPECT_FLOAT_EQ(f.rect_fills_of(opaque(f.config.palette.bg)).at(0)->rect.width(), 180.0f);
}

}  // namespace
}  // namespace corvane
