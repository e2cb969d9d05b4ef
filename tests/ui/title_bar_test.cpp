/*
 * Tests draw_title_bar in a 38 px tall host, passing the latest telemetry sample, the
 * close_to_tray setting and an action list the widget appends to. Window button presses either
 * push a UiAction or queue a ViewportCommand on the harness context; tests that check commands
 * copy that queue inside the settle callback, right after drawing in the same frame. Paint ops,
 * the access tree and, for tooltips, ImGui's own window list are the read-back points. Hover,
 * focus and click state show only in the draw after the input is given.
 */
#include <gtest/gtest.h>

#include <imgui_internal.h>

#include "daemon/shared_state.h"
#include "support/ui_fixture.h"
#include "ui/chrome/title_bar.h"
#include "ui/theme/contrast.h"
#include "ui/virtual_keys.h"

namespace corvane {
namespace {

using test::UiFixture;

struct TitleBarFixture : UiFixture {
  // Width is a parameter so the narrow-bar test can shrink the bar; the button() positions hold
  // only at the default 1180.
  TitleBarFixture(float width = 1180.0f) : UiFixture(width, 300.0f) {
    host = Rect{{0, 0}, {width, 38}};
  }

  void draw() {
    frame([&] { draw_title_bar(ui, latest, config.system.close_to_tray, actions); });
  }
  void settle_draw() {
    settle([&] { draw_title_bar(ui, latest, config.system.close_to_tray, actions); });
  }
  // The centre of window button i (tray, minimise, maximise, close) on a 1180 bar.
  Vec2 button(int i) const { return {1044.0f + 34.0f * static_cast<float>(i) + 15.0f, 19.0f}; }

  // The initial shared sample supplies the 48°C CPU and 45°C GPU values that the readout shows.
  TelemetrySample latest = SharedState::initial().latest;
  std::vector<UiAction> actions;
};

TEST(TitleBar, HatchRuleBrandPillAndReadout) {
  TitleBarFixture f;
  f.latest.thermal_mode = ThermalMode::EmergencyCool;
  f.latest.cpu.offset_mv = -35;
  f.settle_draw();
  const ThemePalette& p = f.config.palette;

  // Header hatch at 0.85 x 0.11 opacity, inside the bar.
  std::size_t hatch = 0;
  for (const PaintOp* op : f.recorder.of_kind(PaintOp::Kind::Segment)) {
    // 0.85 × 0.11 = 0.0935, and 0.0935 of 255 is about 23.8, stored as alpha 24.
    if (op->stroke.color == with_alpha(p.diagonal_stripe, 24)) {
      ++hatch;
      EXPECT_EQ(op->clip, (Rect{{0, 0}, {1180, 38}}));
    }
  }
  // Each hatch segment is clipped to the bar, and more than 50 are expected across the full 1180
  // px width.
  EXPECT_GT(hatch, 50u);

  const PaintOp* brand = f.text("CORVANE // REV 1.0");
  ASSERT_NE(brand, nullptr);
  EXPECT_EQ(brand->points[0], (Vec2{40, 19}));
  EXPECT_EQ(brand->style, mono(11.5f));

  const PaintOp* pill_text = f.text("EMERGENCY COOL");
  ASSERT_NE(pill_text, nullptr);
  EXPECT_EQ(pill_text->style, mono(9.5f));
  const auto pill = f.rect_fills_of(with_alpha(p.accent_primary, 0x22));
  ASSERT_EQ(pill.size(), 1u);
  // The pill is 20 px tall, centred on the bar's midline at y 19, and starts at x 186.
  EXPECT_EQ(pill[0]->rect, (Rect{{186, 9}, {300, 29}}));  // 7 x 14 + 16 = 114

  const PaintOp* readout = f.text("CPU 48°C | -35 mV | GPU 45°C");
  ASSERT_NE(readout, nullptr);
  // The readout is right-anchored at 1032, 12 px short of the first button at 1044.
  EXPECT_EQ(readout->points[0], (Vec2{1032, 19}));
  EXPECT_EQ(readout->anchor, Anchor::RightCenter);
  EXPECT_EQ(readout->fill, opaque(p.text_muted));
}

TEST(TitleBar, NarrowBarDropsReadoutThenPill) {
  struct Case {
    float width;
    bool pill;
    bool readout;
  } cases[] = {{1180.0f, true, true}, {600.0f, true, false}, {400.0f, false, false}};
  for (const Case& c : cases) {
    TitleBarFixture f(c.width);
    f.draw();
    EXPECT_EQ(f.text("COOL GLIDE") != nullptr, c.pill) << c.width;
    EXPECT_EQ(f.text("CPU 48°C | 0 mV | GPU 45°C") != nullptr, c.readout) << c.width;
  }
}

TEST(TitleBar, RuleFollowsHighContrast) {
  for (bool hc : {false, true}) {
    TitleBarFixture f;
    f.config.a11y.high_contrast = hc;
    f.draw();
    const Rgba want = opaque(hc ? f.config.palette.text_primary : f.config.palette.border);
    bool found = false;
    for (const PaintOp* op : f.recorder.of_kind(PaintOp::Kind::Segment)) {
      // The rule is picked out as the segment at y 37.5, the centre of the bar's last pixel row,
      // running to the right edge.
      if (op->points[0].y == 37.5f && op->points[1].x == 1180.0f) {
        EXPECT_EQ(op->stroke, (Stroke{1.0f, want}));
        found = true;
      }
    }
    EXPECT_TRUE(found) << hc;
  }
}

TEST(TitleBar, ButtonsActAndPublishNodes) {
  // Button 0 always hides to tray; button 3 hides only with close_to_tray and otherwise quits;
  // button 2 asks for the opposite of the current maximised state; button 1 only minimises.
  struct Case {
    int button;
    bool close_to_tray;
    bool maximized;
    std::optional<UiAction::Kind> action;
    std::optional<ViewportCommand> command;
  } cases[] = {
      {0, true, false, UiAction::Kind::HideToTray, std::nullopt},
      {1, true, false, std::nullopt, ViewportCommand{ViewportCommand::Kind::Minimized, true}},
      {2, true, false, std::nullopt, ViewportCommand{ViewportCommand::Kind::Maximized, true}},
      {2, true, true, std::nullopt, ViewportCommand{ViewportCommand::Kind::Maximized, false}},
      {3, true, false, UiAction::Kind::HideToTray, std::nullopt},
      {3, false, false, UiAction::Kind::Quit, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "button " << c.button << " close_to_tray " << c.close_to_tray);
    TitleBarFixture f;
    f.config.system.close_to_tray = c.close_to_tray;
    // The maximised state is fed through the harness input before the first draw, so button 2
    // already sees it.
    f.harness.next_input().maximized = c.maximized;
    f.draw();
    f.click(f.button(c.button));
    std::vector<ViewportCommand> commands;
    f.settle([&] {
      draw_title_bar(f.ui, f.latest, f.config.system.close_to_tray, f.actions);
      for (const ViewportCommand& cmd : f.harness.context().commands().queued())
        commands.push_back(cmd);
    });
    ASSERT_EQ(f.actions.size(), c.action ? 1u : 0u);
    if (c.action) {
      EXPECT_EQ(f.actions[0].kind(), *c.action);
      // by_close is true only for the close button, which tells a close apart from a press of the
      // tray button.
      if (const auto* hide = f.actions[0].get_if<UiAction::HideToTray>()) {
        EXPECT_EQ(hide->by_close, c.button == 3) << "the close button says it closes";
      }
    }
    if (c.command) {
      ASSERT_EQ(commands.size(), 1u);
      EXPECT_EQ(commands[0], *c.command);
    } else {
      EXPECT_TRUE(commands.empty());
    }
  }
  TitleBarFixture f;
  f.draw();
  // Every label in kTitleBarButtonLabels must publish a focusable button node.
  for (const char* label : kTitleBarButtonLabels) {
    const AccessNode* node = f.access.find_by_label(label);
    ASSERT_NE(node, nullptr) << label;
    EXPECT_EQ(node->role, AccessRole::Button);
    EXPECT_TRUE(node->focusable);
  }
}

TEST(TitleBar, HoveredCloseButtonTurnsDangerWithContrastIcon) {
  // A dark throttle red gets the light contrast icon and a pale one gets the dark icon, so the
  // cross stays readable on the danger fill.
  struct Case {
    std::uint32_t throttle;
    Rgb icon;
  } cases[] = {{0xE04545, kContrastTextLight}, {0xFF9999, kContrastTextDark}};
  for (const Case& c : cases) {
    TitleBarFixture f;
    f.config.palette.temp_throttle = rgb_hex(c.throttle);
    f.draw();
    f.move(f.button(3));
    f.settle_draw();
    const auto fill = f.rect_fills_of(opaque(f.config.palette.temp_throttle));
    ASSERT_EQ(fill.size(), 1u);
    EXPECT_EQ(fill[0]->rect, (Rect{{1146, 4}, {1176, 34}}));
    std::size_t icon_lines = 0;
    for (const PaintOp* op : f.recorder.of_kind(PaintOp::Kind::Segment)) {
      if (op->stroke == Stroke{1.4f, opaque(c.icon)}) ++icon_lines;
    }
    EXPECT_EQ(icon_lines, 2u) << std::hex << c.throttle;  // the close cross
  }
}

TEST(TitleBar, HoveredButtonFillAndTooltip) {
  TitleBarFixture f;
  f.draw();
  f.move(f.button(1));
  f.settle_draw();
  const auto fill = f.rect_fills_of(opaque(f.config.palette.button_hover));
  ASSERT_EQ(fill.size(), 1u);
  EXPECT_EQ(fill[0]->rect, (Rect{{1078, 4}, {1108, 34}}));
  // The tooltip is looked up by the internal window name ImGui gives its first tooltip.
  EXPECT_NE(ImGui::FindWindowByName("##Tooltip_00"), nullptr);
}

TEST(TitleBar, AlwaysShownFocusRingsOnAllFourButtons) {
  TitleBarFixture f;
  f.config.a11y.always_show_focus_ring = true;
  f.draw();
  const auto rings = f.rect_strokes_of(opaque(f.config.palette.focus_ring));
  ASSERT_EQ(rings.size(), 4u);
  // The ring rectangle is the tray button grown by 1 px on each side; four bg-coloured rect
  // strokes, one per button, are drawn as well.
  EXPECT_EQ(rings[0]->requested_rect, (Rect{{1043, 3}, {1075, 35}}));
  EXPECT_EQ(f.rect_strokes_of(opaque(f.config.palette.bg)).size(), 4u);
}

TEST(TitleBar, KeyboardFocusShowsTheRingAndSpaceActivates) {
  TitleBarFixture f;
  f.draw();
  // A new window focuses its first stop, the drag area; Tab moves on to the tray button.
  f.tap(vk::tab);
  f.settle_draw();
  // Without always_show_focus_ring, only the focused button gets a ring.
  const auto rings = f.rect_strokes_of(opaque(f.config.palette.focus_ring));
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_EQ(rings[0]->requested_rect, (Rect{{1043, 3}, {1075, 35}}));
  const AccessNode* tray = f.access.find_by_label("Minimize to tray");
  ASSERT_NE(tray, nullptr);
  EXPECT_TRUE(tray->focused);
  // Space activates the focused button, giving the same HideToTray as a click.
  f.tap(vk::space);
  f.settle_draw();
  ASSERT_EQ(f.actions.size(), 1u);
  EXPECT_EQ(f.actions[0].kind(), UiAction::Kind::HideToTray);
}

TEST(TitleBar, DragStartsOnceAndDoubleClickMaximises) {
  TitleBarFixture f;
  f.draw();
  std::vector<ViewportCommand> commands;
  auto record = [&] {
    draw_title_bar(f.ui, f.latest, f.config.system.close_to_tray, f.actions);
    for (const ViewportCommand& cmd : f.harness.context().commands().queued())
      commands.push_back(cmd);
  };
  // The press and two moves come before a single settle, yet only one StartDrag is queued across
  // the drag's frames and the release.
  f.move({300, 20});
  f.harness.press();
  f.move({320, 22});
  f.move({340, 25});
  f.settle(record);
  f.frame(record);
  f.harness.release();
  f.settle(record);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].kind, ViewportCommand::Kind::StartDrag);

  commands.clear();
  // Two clicks on empty bar space form a double click that asks to maximise.
  f.click({500, 20});
  f.click({500, 20});
  f.settle(record);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0], (ViewportCommand{ViewportCommand::Kind::Maximized, true}));
}

}  // namespace
}  // namespace corvane
