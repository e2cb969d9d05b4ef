/*
 * Tests the stepper slider widgets. range_text and stepper_label build the texts, and step_value
 * applies a step clamped to the range. stepper_slider_f32 and stepper_slider_mv draw a label and
 * readout over a row of minus buttons, a slider and plus buttons, and return true when the value
 * changed. StepperFixture hosts a widget in a card of a given width and finds buttons through the
 * accessibility tree. Tests draw a frame, send input, then settle, so the change shows in the
 * bound value, the paint ops and the tree.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/ui_fixture.h"
#include "ui/virtual_keys.h"
#include "ui/widgets/stepper_slider.h"

namespace corvane {
namespace {

struct StepperFixture : test::UiFixture {
  explicit StepperFixture(float width = 500.0f) : UiFixture(1180.0f, 740.0f) {
    // The window stays 1180 × 740; only the host rect, and so the card's width, changes.
    host = Rect{{0, 0}, {width, 400}};
  }

  // Centre of the button with this text (from its accessibility node).
  Vec2 button(std::string_view label, std::size_t nth = 0) const {
    // seen counts matching buttons and is compared before it is incremented, so nth 0 picks the
    // first match and nth 1 the second.
    std::size_t seen = 0;
    for (const AccessNode& node : access.nodes()) {
      if (node.role == AccessRole::Button && node.label == label && seen++ == nth)
        return node.bounds.center();
    }
    // When nothing matches, the test is marked failed and a zero point is returned, so the test
    // can still run on.
    ADD_FAILURE() << "no button " << label;
    return {};
  }
};

TEST(StepperSlider, RangeTextFollowsTheNamedRange) {
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {range_text(limits::kOffsetMv, "mV"), "-150..=0 mV"},
      {range_text(limits::kClockCapPct, "%"), "45..=100%"},
      {range_text(limits::kTargetGpuTempC, "°C"), "60..=86 °C"},
      {stepper_label("CPU Min Clock Cap Floor", "45..=100%", RangeInLabel::Yes),
       "CPU Min Clock Cap Floor (45..=100%)"},
      {stepper_label("Manual CPU Clock Cap", "45..=100%", RangeInLabel::No),
       "Manual CPU Clock Cap"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(StepperSlider, StepArithmetic) {
  // Float steps keep their fraction: 55.5 - 1 gives 54.5 and 55.5 + 1 gives 56.5.
  EXPECT_FLOAT_EQ(step_value(55.5f, -1.0f, 45.0f, 100.0f), 54.5f);
  EXPECT_FLOAT_EQ(step_value(55.5f, 1.0f, 45.0f, 100.0f), 56.5f);
  // 47 - 5 would give 42, which is clamped to the minimum of 45.
  EXPECT_FLOAT_EQ(step_value(47.0f, -5.0f, 45.0f, 100.0f), 45.0f);
  EXPECT_EQ(step_value(-8, 5, -150, -5), -5);  // 3 below max, +5 ends exactly at max
  // A step below the minimum stays at the minimum.
  EXPECT_EQ(step_value(-150, -1, -150, 0), -150);
  const std::int32_t big = std::numeric_limits<std::int32_t>::max();
  EXPECT_EQ(step_value(big, 5, 0, big), big);  // no overflow
  // A 400 px card leaves 310 px for the slider, 90 less; a 150 px card would leave 60, but the
  // slider holds at 110.
  EXPECT_FLOAT_EQ(stepper_slider_width(400.0f), 310.0f);
  EXPECT_FLOAT_EQ(stepper_slider_width(150.0f), 110.0f);
}

TEST(StepperSlider, ButtonsStepAndReportAChangeEvenAtTheBound) {
  struct Case {
    const char* button;
    std::int32_t start;
    std::int32_t want;
  } cases[] = {{"CPU undervolt floor, minus 5 mV", -150, -150},
               {"CPU undervolt floor, minus 1 mV", -150, -150},
               {"CPU undervolt floor, plus 5 mV", -8, -5},
               {"CPU undervolt floor, plus 1 mV", -30, -29},
               {"CPU undervolt floor, minus 5 mV", -30, -35}};
  for (const Case& c : cases) {
    StepperFixture f;
    std::int32_t value = c.start;
    bool changed = false;
    auto draw = [&] {
      // Range -150..-5, with steps of 1 and 5.
      changed |= stepper_slider_mv(f.ui, "CPU undervolt floor", value, {{-150, -5}, 1, 5});
    };
    f.frame(draw);
    f.click(f.button(c.button));
    // Cleared after the click so that only the frames drawn after it count.
    changed = false;
    f.settle(draw);
    EXPECT_TRUE(changed) << c.button << " from " << c.start;
    EXPECT_EQ(value, c.want) << c.button << " from " << c.start;
  }
}

TEST(StepperSlider, ReadoutsAndButtonTexts) {
  StepperFixture f;
  float cap = 55.5f;
  float temp = 82.0f;
  std::int32_t mv = -30;
  f.settle([&] {
    stepper_slider_f32(f.ui, "CPU minimum clock cap", cap, {{45.0f, 100.0f}, 1.0f, 5.0f}, "%");
    stepper_slider_f32(f.ui, "CPU target temperature", temp, {{60.0f, 95.0f}, 1.0f, 3.0f}, "°C");
    stepper_slider_mv(f.ui, "Manual CPU undervolt", mv, {{-150, 0}, 1, 5});
  });
  const ThemePalette& p = f.config.palette;
  const PaintOp* cap_readout = f.text("56 %");  // 55.5 shows no decimals
  ASSERT_NE(cap_readout, nullptr);
  // The percentage readout uses the secondary accent, 13 px mono, anchored right at the card's
  // right edge (x = 500 in a 500 px card).
  EXPECT_EQ(cap_readout->fill, opaque(p.accent_secondary));
  EXPECT_EQ(cap_readout->style, mono(13.0f));
  EXPECT_EQ(cap_readout->anchor, Anchor::RightCenter);
  EXPECT_FLOAT_EQ(cap_readout->points[0].x, 500.0f);
  ASSERT_NE(f.text("82 °C"), nullptr);
  const PaintOp* mv_readout = f.text("-30 mV");
  ASSERT_NE(mv_readout, nullptr);
  // An mV readout uses the voltage offset colour instead.
  EXPECT_EQ(mv_readout->fill, opaque(p.voltage_offset_color));
  const PaintOp* label = f.text("CPU minimum clock cap");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->style, proportional(11.5f));
  EXPECT_EQ(label->fill, opaque(p.text_primary));
  // The buttons show signed steps: 1 and 5 for the percentage and mV widgets, 1 and 3 for the
  // temperature one.
  for (const char* b : {"-5", "-1", "+1", "+5", "-3", "+3"}) EXPECT_NE(f.text(b), nullptr) << b;
}

TEST(StepperSlider, StepButtonsAreNamedAfterTheirControlAndGroupedWithIt) {
  StepperFixture f;
  float temp = 82.0f;
  std::int32_t mv = -30;
  f.settle([&] {
    stepper_slider_f32(f.ui, "CPU target temperature", temp, {{60.0f, 95.0f}, 1.0f, 3.0f}, "°C");
    stepper_slider_mv(f.ui, "Manual CPU undervolt", mv, {{-150, 0}, 1, 5});
  });
  // Read in the order they are drawn: the group (label, readout), its readout by name,
  // then its row.
  std::vector<std::string> read;
  for (const AccessNode& n : f.access.nodes()) read.push_back(n.label + " = " + n.value);
  // Each widget adds seven nodes in this order: the group, the readout, two minus buttons, the
  // slider (named and valued like the group), and two plus buttons.
  EXPECT_EQ(read, (std::vector<std::string>{
                      "CPU target temperature = 82 °C",
                      "82 °C = ",
                      "CPU target temperature, minus 3 °C = ",
                      "CPU target temperature, minus 1 °C = ",
                      "CPU target temperature = 82 °C",
                      "CPU target temperature, plus 1 °C = ",
                      "CPU target temperature, plus 3 °C = ",
                      "Manual CPU undervolt = -30 mV",
                      "-30 mV = ",
                      "Manual CPU undervolt, minus 5 mV = ",
                      "Manual CPU undervolt, minus 1 mV = ",
                      "Manual CPU undervolt = -30 mV",
                      "Manual CPU undervolt, plus 1 mV = ",
                      "Manual CPU undervolt, plus 5 mV = ",
                  }));
  const AccessNode* group = f.access.find_by_label("Manual CPU undervolt");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->role, AccessRole::Group);
  std::vector<AccessRole> roles;
  for (const AccessNode* child : f.access.children(group->id)) roles.push_back(child->role);
  // The readout sits among the group's children as a Label node ahead of the buttons and slider.
  EXPECT_EQ(roles,
            (std::vector<AccessRole>{AccessRole::Label, AccessRole::Button, AccessRole::Button,
                                     AccessRole::Slider, AccessRole::Button, AccessRole::Button}));
  // The readout, read by name, over the text drawn right of the label.
  const AccessNode& readout = *f.access.children(group->id)[0];
  EXPECT_EQ(readout.label, "-30 mV");
  // The group covers both rows: label and readout above, buttons and slider below.
  const AccessNode& slider = *f.access.children(group->id)[3];
  EXPECT_LT(readout.bounds.max.y, slider.bounds.min.y);
  // The readout lies in the group's right half, and the group reaches from above the slider down
  // to its bottom, within 1 px.
  EXPECT_GT(readout.bounds.min.x, group->bounds.center().x);
  EXPECT_LT(group->bounds.min.y, slider.bounds.min.y);
  EXPECT_GE(group->bounds.max.y + 1.0f, slider.bounds.max.y);
}

TEST(StepperSlider, FloatStepsAreNotSnapped) {
  StepperFixture f;
  float value = 55.5f;
  auto draw = [&] { stepper_slider_f32(f.ui, "cap", value, {{45.0f, 100.0f}, 1.0f, 5.0f}, "%"); };
  f.frame(draw);
  f.click(f.button("cap, plus 1 %"));
  f.settle(draw);
  // 55.5 + 1 gives 56.5, then 56.5 - 5 gives 51.5; neither is rounded to a whole step.
  EXPECT_FLOAT_EQ(value, 56.5f);
  f.click(f.button("cap, minus 5 %"));
  f.settle(draw);
  EXPECT_FLOAT_EQ(value, 51.5f);
}

TEST(StepperSlider, EachInstanceHasItsOwnIds) {
  StepperFixture f;
  std::int32_t first = -30;
  std::int32_t second = -30;
  auto draw = [&] {
    stepper_slider_mv(f.ui, "CPU", first, {{-150, 0}, 1, 5});
    stepper_slider_mv(f.ui, "GPU", second, {{-150, 0}, 1, 5});
  };
  f.frame(draw);
  // Both widgets share their range and steps; only the label tells them apart, and the click
  // changes only the widget it names.
  f.click(f.button("GPU, minus 1 mV"));
  f.settle(draw);
  EXPECT_EQ(first, -30);
  EXPECT_EQ(second, -31);
}

TEST(StepperSlider, SliderDragAndKeyboard) {
  StepperFixture f;
  std::int32_t value = -100;
  bool changed = false;
  auto draw = [&] { changed |= stepper_slider_mv(f.ui, "floor", value, {{-150, 0}, 1, 5}); };
  f.frame(draw);
  const AccessNode* slider = nullptr;
  for (const AccessNode& node : f.access.nodes()) {
    if (node.role == AccessRole::Slider) slider = &node;
  }
  ASSERT_NE(slider, nullptr);
  // The slider node carries the range and the current value, both as numbers and as text.
  EXPECT_EQ(slider->numeric_min, -150.0);
  EXPECT_EQ(slider->numeric_max, 0.0);
  EXPECT_EQ(slider->numeric_value, -100.0);
  EXPECT_EQ(slider->value, "-100 mV");
  const Rect cell = slider->bounds;
  // Drag to the right end: the maximum.
  f.move({cell.min.x + 20.0f, cell.center_y()});
  f.harness.press();
  f.settle(draw);
  f.move({cell.max.x + 50.0f, cell.center_y()});
  f.settle(draw);
  f.harness.release();
  f.settle(draw);
  EXPECT_TRUE(changed);
  EXPECT_EQ(value, 0);
  // Focused by the click: arrows step by one.
  changed = false;
  // The click left the slider focused, so two left arrows step 0 down by 1 each, to -2.
  f.tap(vk::left);
  f.tap(vk::left);
  f.settle(draw);
  EXPECT_TRUE(changed);
  EXPECT_EQ(value, -2);
}

TEST(StepperSlider, NarrowCardKeepsTheSliderAt110) {
  StepperFixture f(150.0f);
  std::int32_t value = 0;
  f.settle([&] { stepper_slider_mv(f.ui, "x", value, {{-150, 0}, 1, 5}); });
  for (const AccessNode& node : f.access.nodes()) {
    if (node.role == AccessRole::Slider) {
      // A 150 px card keeps the slider at its 110 px floor.
      EXPECT_FLOAT_EQ(node.bounds.width(), 110.0f);
    }
  }
}

// Where the label and its readout would meet, the readout moves under the label.
TEST(StepperSlider, ReadoutTakesARowOfItsOwnWhereItWouldMeetTheLabel) {
  for (const float width : {500.0f, 200.0f}) {
    SCOPED_TRACE(width);
    StepperFixture f(width);
    std::int32_t value = -106;
    f.settle([&] {
      stepper_slider_mv(f.ui, "CPU Safe Undervolt Floor", value, {{-150, 0}, 1, 5},
                        RangeInLabel::Yes);
    });
    // The readout stays right-anchored at the card's edge in both widths.
    const PaintOp* label = f.text("CPU Safe Undervolt Floor (-150..=0 mV)");
    const PaintOp* readout = f.text("-106 mV");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(readout, nullptr);
    EXPECT_FLOAT_EQ(readout->points[0].x, width);
    if (width > 300.0f) {
      // At 500 px the readout shares the label's row; at 200 px it moves at least 12 px below the
      // label.
      EXPECT_FLOAT_EQ(readout->points[0].y, label->points[0].y);
    } else {
      EXPECT_GE(readout->points[0].y, label->points[0].y + 12.0f);
    }
  }
}

TEST(StepperSlider, FocusRingOnTheSliderWhenAlwaysShown) {
  StepperFixture f;
  f.config.a11y.always_show_focus_ring = true;
  std::int32_t value = 0;
  f.settle([&] { stepper_slider_mv(f.ui, "x", value, {{-150, 0}, 1, 5}); });
  // With always_show_focus_ring set, one ring is drawn even though nothing was clicked: the
  // slider's bounds grown by 1 px.
  const auto rings = f.rect_strokes_of(opaque(f.config.palette.focus_ring));
  ASSERT_EQ(rings.size(), 1u);
  for (const AccessNode& node : f.access.nodes()) {
    if (node.role == AccessRole::Slider) {
      EXPECT_EQ(rings[0]->requested_rect, node.bounds.expand(1.0f));
    }
  }
}

}  // namespace
}  // namespace corvane
