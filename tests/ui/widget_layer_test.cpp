/*
 * Drives widgets through a UiFixture that runs whole frames of a draw lambda, feeds clicks, key
 * taps and typed text, and records paint operations and accessibility nodes. A typical test draws
 * once, reads a widget's bounds from its accessibility node, sends input there, settles the frames
 * again and checks the bound variable, the painted text or the published node. Many draws are
 * wrapped in a DisabledScope to show that a disabled widget keeps its value and paints greyed. The
 * rest check layout helpers: scroll areas, wrapping rows, striped grids and instrument cards with
 * their badges.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/text_format.h"
#include "support/ui_fixture.h"
#include "ui/virtual_keys.h"
#include "ui/widgets/form_widgets.h"
#include "ui/widgets/instrument_card.h"
#include "ui/widgets/interaction.h"
#include "ui/widgets/layout_widgets.h"
#include "ui/widgets/standard_widgets.h"
#include "ui/widgets/stepper_slider.h"

namespace corvane {
namespace {

// The host rectangle is 600 by 700 inside a 1180 by 740 window, so layout widths measured below
// start from 600.
struct WidgetFixture : test::UiFixture {
  WidgetFixture() : UiFixture(1180.0f, 740.0f) { host = Rect{{0, 0}, {600, 700}}; }

  // Returns the nth node (counting from zero) of a role, in the order the accessibility tree lists
  // them. When none matches, it records a test failure and returns a default-built static node, so
  // the caller can still read its fields.
  const AccessNode& node(AccessRole role, std::size_t nth = 0) const {
    std::size_t seen = 0;
    for (const AccessNode& n : access.nodes()) {
      // seen advances only on nodes of the wanted role, so nth counts matches, not all nodes.
      if (n.role == role && seen++ == nth) return n;
    }
    ADD_FAILURE() << "no node of that role";
    static const AccessNode none;
    return none;
  }
};

// Each case pairs an input with its bar fraction and percent text. Every non-finite input, even
// positive infinity, reads as zero rather than being clamped to full; finite values are clamped to
// 0..1.
TEST(WidgetLayer, ProgressShowsNonFiniteAsZeroAndClamps) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float value;
    float fraction;
    const char* text;
  } cases[] = {{nan, 0.0f, "0%"},   {inf, 0.0f, "0%"},     {-inf, 0.0f, "0%"}, {1.3f, 1.0f, "100%"},
               {-0.2f, 0.0f, "0%"}, {0.42f, 0.42f, "42%"}, {0.0f, 0.0f, "0%"}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(progress_fraction(c.value), c.fraction) << c.value;
    EXPECT_EQ(progress_text(c.value), c.text) << c.value;
  }
}

TEST(WidgetLayer, DisabledSliderIgnoresKeysItHadFocusFor) {
  WidgetFixture f;
  float value = 5.0f;
  bool disabled = false;
  bool changed = false;
  // The lambda reads disabled on every frame, so flipping the flag between frames disables the
  // same slider that already holds focus.
  auto draw = [&] {
    const DisabledScope scope(disabled);
    changed |= value_slider(f.ui, "scale", value, {0.0f, 10.0f, 1.0f}, format("{:.2f}", value));
  };
  (void)changed;
  f.frame(draw);
  const Rect track = f.node(AccessRole::Slider).bounds;
  // A click focuses the slider (and moves it to the pointer); the arrows then step it.
  f.click(track.center());
  f.settle(draw);
  // The click moves the value to wherever the pointer lands, so the baseline is read after it
  // rather than assumed.
  const float focused = value;
  f.tap(vk::right);
  f.settle(draw);
  EXPECT_FLOAT_EQ(value, focused + 1.0f);
  // Disabled while it keeps the focus: neither keys nor the pointer change it.
  disabled = true;
  f.settle(draw);
  const float before = value;
  f.tap(vk::right);
  f.tap(vk::left);
  // On an enabled slider, a click near the left end of the track would pull the value toward the
  // range minimum of 0.
  f.click({track.min.x + 2.0f, track.center_y()});
  f.settle(draw);
  EXPECT_FLOAT_EQ(value, before);
}

// Starts disabled, so the first click and space tap must both be swallowed; after enabling, the
// same click must count exactly once.
TEST(WidgetLayer, DisabledScopeGreysPaintAndBlocksClicksAndKeys) {
  WidgetFixture f;
  bool disabled = true;
  int clicks = 0;
  auto draw = [&] {
    const DisabledScope scope(disabled);
    if (ui_button(f.ui, "ENGAGE")) ++clicks;
  };
  f.settle(draw);
  const Rect button = f.node(AccessRole::Button).bounds;
  f.click(button.center());
  f.tap(vk::space);
  f.settle(draw);
  EXPECT_EQ(clicks, 0);
  // Greyed by the style's disabled alpha (0.6 of Dear ImGui's stock style).
  const PaintOp* text = f.text("ENGAGE");
  ASSERT_NE(text, nullptr);
  // 153 is 255 times 0.6, the full text alpha scaled by the disabled alpha. Enabling again
  // restores 255.
  EXPECT_EQ(text->fill.a, 153);
  disabled = false;
  f.settle(draw);
  EXPECT_EQ(f.text("ENGAGE")->fill.a, 255);
  f.click(button.center());
  f.settle(draw);
  EXPECT_EQ(clicks, 1);
}

// Every Button node the stepper publishes is clicked, then its slider is clicked, arrowed, tabbed
// away from and activated with space. Under a DisabledScope that is always on, none of this may
// report a change or move the value from -30.
TEST(WidgetLayer, DisabledSteppersIgnorePointerAndKeys) {
  WidgetFixture f;
  std::int32_t value = -30;
  bool changed = false;
  auto draw = [&] {
    const DisabledScope scope(true);
    changed |= stepper_slider_mv(f.ui, "Manual CPU Voltage Offset", value, {{-150, 0}, 1, 5});
  };
  f.settle(draw);
  for (const AccessNode& n : f.access.nodes()) {
    if (n.role == AccessRole::Button) f.click(n.bounds.center());
  }
  f.click(f.node(AccessRole::Slider).bounds.center());
  f.tap(vk::left);
  f.tap(vk::tab);
  f.tap(vk::space);
  f.settle(draw);
  EXPECT_FALSE(changed);
  EXPECT_EQ(value, -30);
}

// The badge is passed as a callable, so instrument_card can read it after running the body. A
// toggle inside the body therefore shows up in the badge on that same frame.
TEST(WidgetLayer, CardBadgeIsDecidedAfterTheBody) {
  WidgetFixture f;
  bool on = false;
  auto draw = [&] {
    instrument_card(
        f.ui, "Neural", [&] { return on ? "ACTIVE (ADVISORY)" : "OFF BY DEFAULT"; }, true,
        [&] {
          if (ui_button(f.ui, "TOGGLE")) on = !on;
        });
  };
  f.settle(draw);
  // The card's node is found by its upper-cased title and carries the badge text as its value.
  EXPECT_EQ(f.access.find_by_label("NEURAL")->value, "OFF BY DEFAULT");
  f.click(f.node(AccessRole::Button).bounds.center());
  // The frame of the click already shows the new badge.
  bool seen_click_frame = false;
  // Wrapping the draw flags the frame in which the click flips on; the badge text and node value
  // checked afterwards come from that settled state.
  f.settle([&] {
    const bool before = on;
    draw();
    if (on != before) seen_click_frame = true;
  });
  EXPECT_TRUE(seen_click_frame);
  EXPECT_NE(f.text("ACTIVE (ADVISORY)"), nullptr);
  EXPECT_EQ(f.access.find_by_label("NEURAL")->value, "ACTIVE (ADVISORY)");
}

// Both bodies hold a button with the same "+1" label. Distinct node ids, and a click that reaches
// only the second counter, show that each card scopes the ids of its body.
TEST(WidgetLayer, EachCardBodyHasItsOwnIdScope) {
  WidgetFixture f;
  int first = 0;
  int second = 0;
  auto draw = [&] {
    instrument_card(f.ui, "A", std::string_view("x"), false, [&] {
      if (ui_button(f.ui, "+1")) ++first;
    });
    instrument_card(f.ui, "B", std::string_view("y"), false, [&] {
      if (ui_button(f.ui, "+1")) ++second;
    });
  };
  f.settle(draw);
  const AccessNode& a = f.node(AccessRole::Button, 0);
  const AccessNode& b = f.node(AccessRole::Button, 1);
  EXPECT_NE(a.id, b.id);
  f.click(b.bounds.center());
  f.settle(draw);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

// Distinctive override colours let the checks count exactly one fill and one stroke drawn from
// them. The role override makes the node publish as a Tab instead of a Button.
TEST(WidgetLayer, ButtonOverridesReplaceTheThemeVisuals) {
  WidgetFixture f;
  const Rgba fill{1, 2, 3, 255};
  const Rgba ink{4, 5, 6, 255};
  const Stroke outline{1.0f, {7, 8, 9, 255}};
  f.settle([&] {
    ButtonOptions o;
    o.font = mono(11.0f);
    o.fill = fill;
    o.text_color = ink;
    o.outline = outline;
    o.role = AccessRole::Tab;
    ui_button(f.ui, "LIVE HARDWARE", o);
  });
  const PaintOp* text = f.text("LIVE HARDWARE");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->style, mono(11.0f));
  EXPECT_EQ(text->fill, ink);
  EXPECT_EQ(f.rect_fills_of(fill).size(), 1u);
  EXPECT_EQ(f.rect_strokes_of(outline.color).size(), 1u);
  EXPECT_EQ(f.node(AccessRole::Tab).label, "LIVE HARDWARE");
}

// The hint argument of text_field is published as the node's description. Typed text such as 50%d
// must arrive in the string and the node value exactly as typed.
TEST(WidgetLayer, TextFieldsEditStringsAndHaveNodes) {
  WidgetFixture f;
  std::string single;
  std::string multi = "a\nb";
  bool disabled = false;
  auto draw = [&] {
    const DisabledScope scope(disabled);
    text_field(f.ui, "Path", single, {"C:\\tools\\ryzenadj.exe"});
    text_field_multiline(f.ui, "Theme JSON", multi);
  };
  f.settle(draw);
  const AccessNode& path = f.node(AccessRole::TextField, 0);
  EXPECT_EQ(path.label, "Path");
  EXPECT_EQ(path.description, "C:\\tools\\ryzenadj.exe");
  f.click(path.bounds.center());
  f.harness.type("50%d");
  f.settle(draw);
  EXPECT_EQ(single, "50%d");
  EXPECT_EQ(f.node(AccessRole::TextField, 0).value, "50%d");
  // The multi-line field is at least three lines high and grows with its text.
  const float three = f.node(AccessRole::TextField, 1).bounds.height();
  multi = "1\n2\n3\n4\n5";
  f.settle(draw);
  EXPECT_GT(f.node(AccessRole::TextField, 1).bounds.height(), three);
  // Disabled: typing changes nothing.
  disabled = true;
  f.settle(draw);
  // The focusing click happens while disabled, so the typed x must be ignored.
  f.click(f.node(AccessRole::TextField, 0).bounds.center());
  f.harness.type("x");
  f.settle(draw);
  EXPECT_EQ(single, "50%d");
}

TEST(WidgetLayer, CheckboxTogglesAndPublishesItsState) {
  WidgetFixture f;
  bool value = false;
  bool toggled = false;
  // toggled accumulates over every frame that settle runs, so a toggle in any of them is caught.
  // The node's selected field mirrors the bound bool.
  auto draw = [&] { toggled |= checkbox(f.ui, "Enable 100% mode", value); };
  f.settle(draw);
  EXPECT_EQ(f.node(AccessRole::CheckBox).selected, false);
  f.click(f.node(AccessRole::CheckBox).bounds.center());
  f.settle(draw);
  EXPECT_TRUE(toggled);
  EXPECT_TRUE(value);
  EXPECT_EQ(f.node(AccessRole::CheckBox).selected, true);
}

TEST(WidgetLayer, ValueSliderSnapsToStepsFromItsMinimum) {
  WidgetFixture f;
  float value = 1.0f;
  auto draw = [&] {
    value_slider(f.ui, "UI scale", value, {0.85f, 1.5f, 0.05f}, format("{:.2f}", value));
  };
  f.settle(draw);
  const Rect track = f.node(AccessRole::Slider).bounds;
  // 37 percent across a track running from 0.85 to 1.5 points at about 1.09, off any step. The
  // value that results must be a whole number of 0.05 steps above 0.85 and must stay inside the
  // range.
  f.click({track.min.x + track.width() * 0.37f, track.center_y()});
  f.settle(draw);
  const float steps = (value - 0.85f) / 0.05f;
  EXPECT_NEAR(steps, std::round(steps), 1e-3f);
  EXPECT_GE(value, 0.85f);
  EXPECT_LE(value, 1.5f);
}

TEST(WidgetLayer, FixedScrollAreaKeepsItsHeightAndShrinkingOneFollowsItsContent) {
  WidgetFixture f;
  Rect fixed;
  Rect shrink;
  // Each area's rect is read from the last item after its scope closes. Two frames are drawn
  // before measuring, so sizes that depend on an earlier frame's content have settled.
  auto draw = [&] {
    {
      // With a single line of content, the fixed area still keeps its full 132 height and spans
      // the host's 600 width, while the shrinking one collapses to about one line.
      const ScrollArea area("fixed", 132.0f, ScrollHeight::Fixed);
      label(f.ui, "one line", mono(11.0f), opaque(f.config.palette.text_muted));
    }
    fixed = {{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y},
             {ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y}};
    {
      const ScrollArea area("shrink", 225.0f, ScrollHeight::ShrinkToFit);
      label(f.ui, "one line", mono(11.0f), opaque(f.config.palette.text_muted));
    }
    shrink = {{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y},
              {ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y}};
  };
  f.frame(draw);
  f.frame(draw);
  EXPECT_FLOAT_EQ(fixed.height(), 132.0f);
  EXPECT_FLOAT_EQ(fixed.width(), 600.0f);
  EXPECT_LT(shrink.height(), 30.0f);
}

TEST(WidgetLayer, WrapRowStartsANewLineWhenTheNextItemDoesNotFit) {
  WidgetFixture f;
  // Narrowing the host to 260 leaves room for the first two buttons on one line but not the third,
  // which wraps back to the row's left edge.
  f.host = Rect{{0, 0}, {260, 400}};
  f.settle([&] {
    WrapRow row;
    for (const char* text : {"TEMP (°C)", "CLOCK (MHz)", "OFFSET (-mV)"}) {
      // next is given each button's width before the button is drawn, so it can break the line
      // first.
      row.next(button_size(f.ui, text).x);
      ui_button(f.ui, text);
    }
  });
  const Rect a = f.node(AccessRole::Button, 0).bounds;
  const Rect b = f.node(AccessRole::Button, 1).bounds;
  const Rect c = f.node(AccessRole::Button, 2).bounds;
  EXPECT_EQ(a.min.y, b.min.y);
  EXPECT_GT(c.min.y, a.max.y);
  EXPECT_EQ(c.min.x, a.min.x);
}

TEST(WidgetLayer, StripedGridDrawsAStrongHeader) {
  WidgetFixture f;
  // Header cells are painted strong in the colour passed in, while body cells are added in the
  // same way through cell.
  f.settle([&] {
    StripedGrid grid(f.ui, "grid", "Grid", 2);
    grid.header("BUCKET", mono(10.0f), opaque(f.config.palette.accent_primary));
    grid.header("VISITS", mono(10.0f), opaque(f.config.palette.accent_primary));
    grid.cell("100%", mono(12.5f), opaque(f.config.palette.text_primary));
    grid.cell("14", mono(12.5f), opaque(f.config.palette.text_primary));
  });
  const PaintOp* header = f.text("BUCKET");
  ASSERT_NE(header, nullptr);
  EXPECT_TRUE(header->style.strong);
  EXPECT_EQ(header->fill, opaque(f.config.palette.accent_primary));
}

}  // namespace
}  // namespace corvane
