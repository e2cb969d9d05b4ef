/*
 * Tests the navigation rail that draw_nav_rail draws into a window laid out like the real one:
 * what it publishes to the accessibility tree, what it paints (recorded paint ops with fills,
 * rectangles and strokes), and how clicks, hovers, compact mode, palette and accessibility
 * settings change the page, the queued actions and the colours. RailFixture owns the page,
 * snapshot and action list the rail reads and writes on each frame. A test usually draws once to
 * get a layout, then moves or clicks and calls settle_draw, then draws once more so the recorder
 * holds a fresh frame to inspect.
 */
#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <algorithm>

#include "daemon/shared_state.h"
#include "support/ui_fixture.h"
#include "ui/chrome/nav_rail.h"
#include "ui/theme/contrast.h"

namespace corvane {
namespace {

using test::UiFixture;

// The rail as the window lays it out: 212 wide (56 compact), margins 6 and 10, between
// the title bar and the status strip of a 740 high window.
struct RailFixture : UiFixture {
  // The host rectangle ends at 714, leaving 26 px of the 740 high window for the status strip, and
  // the vertical padding of 10 puts the first row at 38 + 10 = 48, which row_centre and the bounds
  // checks below rely on.
  explicit RailFixture(bool compact_rail = false)
      : UiFixture(1180.0f, 740.0f), compact(compact_rail) {
    host = Rect{{0, 38}, {compact ? 56.0f : 212.0f, 714}};
    padding = {6.0f, 10.0f};
  }
  void draw() {
    // One frame of the rail with the fixture's current page, snapshot and actions, so the recorder
    // and access tree describe exactly this frame.
    frame([&] { draw_nav_rail(ui, compact, page, snapshot, actions); });
  }
  void settle_draw() {
    settle([&] { draw_nav_rail(ui, compact, page, snapshot, actions); });
  }
  // Row i spans y from 48 + 48 i (38 high, the theme's 6 of item spacing plus 4 more).
  Vec2 row_centre(int i) const {
    // x is half the rail width (212 / 2 = 106, or 56 / 2 = 28); for row 3 y is 48 + 144 + 19 =
    // 211, the middle of the 38 high row spanning 192 to 230.
    return {compact ? 28.0f : 106.0f, 48.0f + 48.0f * static_cast<float>(i) + 19.0f};
  }

  bool compact;
  // draw_nav_rail writes the chosen page back here through the reference it is given.
  Page page = Page::Home;
  SharedState snapshot = SharedState::initial();
  // Receives queued requests such as the safe stock reset; page changes do not add to it.
  std::vector<UiAction> actions;
};

TEST(NavRail, RowsAreTabsWithShortcutsAndSelection) {
  RailFixture f;
  // Algorithm is the third row, so only i == 2 may report selected below.
  f.page = Page::Algorithm;
  f.draw();
  const char* descriptions[] = {"Telemetry & Overview", "Undervolt & V/F", "Adaptive Engine",
                                "Theme & Pattern", "System & Safety"};
  for (int i = 0; i < 5; ++i) {
    const AccessNode* node = f.access.find_by_label(descriptions[i]);
    ASSERT_NE(node, nullptr) << descriptions[i];
    EXPECT_EQ(node->role, AccessRole::Tab);
    EXPECT_EQ(node->shortcut, "Ctrl+" + std::to_string(i + 1));
    EXPECT_EQ(node->selected, i == 2);
    EXPECT_FLOAT_EQ(node->bounds.height(), 38.0f);
    // Row 2 starts at 48 + 96 = 144, the same top as the selected fill checked further down.
    EXPECT_FLOAT_EQ(node->bounds.min.y, 48.0f + 48.0f * static_cast<float>(i));
  }
  // Expanded: names and hints; the current page's name in text_primary, others muted.
  const ThemePalette& p = f.config.palette;
  ASSERT_NE(f.text("ALGORITHM"), nullptr);
  EXPECT_EQ(f.text("ALGORITHM")->fill, opaque(p.text_primary));
  EXPECT_EQ(f.text("HOME")->fill, opaque(p.text_muted));
  EXPECT_EQ(f.text("HOME")->points[0], (Vec2{44, 67}));
  ASSERT_NE(f.text("^3"), nullptr);
  EXPECT_EQ(f.text("^3")->points[0], (Vec2{198, 163}));
  // Selection: elevated fill, the accent bar and the outline.
  const auto selected = f.rect_fills_of(opaque(p.surface_elevated));
  ASSERT_EQ(selected.size(), 1u);
  // x runs from the padding 6 to 212 - 6 = 206 and y from 144 to 144 + 38, the whole third row.
  EXPECT_EQ(selected[0]->rect, (Rect{{6, 144}, {206, 182}}));
  // (The ALGORITHM icon's filled core is the other accent fill.)
  const auto accents = f.rect_fills_of(opaque(p.accent_primary));
  EXPECT_TRUE(std::any_of(accents.begin(), accents.end(), [](const PaintOp* op) {
    // The bar is 3 px wide at the selected row's left edge, from x 6 to 9, over the row's full
    // height.
    return op->rect == Rect{{6, 144}, {9, 182}};
  }));
}

TEST(NavRail, ClickChoosesThePage) {
  RailFixture f;
  f.draw();
  // Row 3 is the fourth row, Appearance.
  f.click(f.row_centre(3));
  f.settle_draw();
  EXPECT_EQ(f.page, Page::Appearance);
  EXPECT_TRUE(f.actions.empty());
}

TEST(NavRail, HoverFillsOtherRowsButSelectionWins) {
  RailFixture f;
  f.draw();
  // Hovering the selected row must add no hover fill: its elevated fill stays the only one.
  f.move(f.row_centre(0));  // the current page
  f.settle_draw();
  f.draw();
  EXPECT_TRUE(f.rect_fills_of(opaque(f.config.palette.button_hover)).empty());
  EXPECT_EQ(f.rect_fills_of(opaque(f.config.palette.surface_elevated)).size(), 1u);
  f.move(f.row_centre(1));
  f.settle_draw();
  f.draw();
  // Any other row hovered gets exactly one hover fill.
  EXPECT_EQ(f.rect_fills_of(opaque(f.config.palette.button_hover)).size(), 1u);
}

TEST(NavRail, CompactHidesTextsAndStatusBlock) {
  for (bool compact : {false, true}) {
    RailFixture f(compact);
    f.draw();
    EXPECT_EQ(f.text("HOME") != nullptr, !compact);
    EXPECT_EQ(f.text("^1") != nullptr, !compact);
    EXPECT_EQ(f.text("RESET TO STOCK") != nullptr, !compact);
    EXPECT_EQ(f.text("GATE: SIMULATION") != nullptr, !compact);
    const AccessNode* reset = f.access.find_by_label("RESET TO STOCK");
    ASSERT_NE(reset, nullptr);
    // The reset button is 34 px high expanded and 36 px compact, but in both modes its bottom sits
    // on the content bottom.
    EXPECT_FLOAT_EQ(reset->bounds.height(), compact ? 36.0f : 34.0f);
    EXPECT_FLOAT_EQ(reset->bounds.max.y, 704.0f);  // 714 - 10: the content's bottom
  }
}

TEST(NavRail, CompactRowsShowTooltips) {
  RailFixture f(true);
  f.draw();
  f.move(f.row_centre(0));
  f.settle_draw();
  f.draw();
  // Looks up ImGui's first tooltip window by its internal name through imgui_internal; Active
  // means it was drawn in the last frame.
  ImGuiWindow* tip = ImGui::FindWindowByName("##Tooltip_00");
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->Active);
}

TEST(NavRail, ResetButtonQueuesSafeStockAndContrastsOnHover) {
  struct Case {
    std::uint32_t throttle;
    Rgb hovered_content;
  } cases[] = {{0xE04545, kContrastTextLight}, {0xFF8A8A, kContrastTextDark}};
  for (const Case& c : cases) {
    RailFixture f;
    f.config.palette.temp_throttle = rgb_hex(c.throttle);
    f.draw();
    const ThemePalette& p = f.config.palette;
    // At rest the button shows a translucent tint of the throttle colour (alpha 0x1E) with its
    // label in the full colour.
    EXPECT_EQ(f.rect_fills_of(with_alpha(p.temp_throttle, 0x1E)).size(), 1u);
    EXPECT_EQ(f.text("RESET TO STOCK")->fill, opaque(p.temp_throttle));
    // (100, 690) lies inside the reset button, which spans y 670 to 704.
    f.move({100, 690});
    f.settle_draw();
    f.draw();
    EXPECT_EQ(f.rect_fills_of(opaque(p.temp_throttle)).size(), 1u);
    EXPECT_EQ(f.text("RESET TO STOCK")->fill, opaque(c.hovered_content)) << std::hex << c.throttle;
    f.click({100, 690});
    f.settle_draw();
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0].kind(), UiAction::Kind::SafeStockReset);
  }
}

TEST(NavRail, StatusBlockTexts) {
  struct Case {
    bool elevated, nvml_loaded, nvml_writable, power_plan;
    ControlMode control_mode;
    const char* admin;
    const char* line2;
    const char* gate;
  } cases[] = {
      {false, false, true, false, ControlMode::Simulation, "ADMIN: STANDARD",
       "NVML: OFF  |  PWR: N/A", "GATE: SIMULATION"},
      {true, true, false, true, ControlMode::LiveHardware, "ADMIN: ELEVATED",
       "NVML: RO  |  PWR: OK", "GATE: LIVE HW"},
      {true, true, true, true, ControlMode::Simulation, "ADMIN: ELEVATED", "NVML: RW  |  PWR: OK",
       "GATE: SIMULATION"},
  };
  for (const Case& c : cases) {
    RailFixture f;
    f.snapshot.hardware.elevated = c.elevated;
    f.snapshot.hardware.nvml_loaded = c.nvml_loaded;
    f.snapshot.hardware.nvml_write_permitted = c.nvml_writable;
    f.snapshot.hardware.powrprof_available = c.power_plan;
    f.snapshot.latest.control_mode = c.control_mode;
    f.draw();
    const ThemePalette& p = f.config.palette;
    const PaintOp* admin = f.text(c.admin);
    ASSERT_NE(admin, nullptr) << c.admin;
    EXPECT_EQ(admin->fill, opaque(c.elevated ? p.voltage_offset_color : p.temp_warm));
    ASSERT_NE(f.text(c.line2), nullptr) << c.line2;
    EXPECT_EQ(f.text(c.line2)->fill, opaque(p.text_muted));
    ASSERT_NE(f.text(c.gate), nullptr);
    EXPECT_EQ(
        f.text(c.gate)->fill,
        opaque(c.control_mode == ControlMode::LiveHardware ? p.accent_primary : p.text_muted));
    // Block: 64 high, 8 above the 34 px reset button.
    EXPECT_EQ(f.rect_fills_of(opaque(p.bg)).at(0)->rect, (Rect{{6, 598}, {206, 662}}));
  }
}

TEST(NavRail, RuleAndFocusRingsFollowHighContrast) {
  for (bool hc : {false, true}) {
    RailFixture f;
    f.config.a11y.high_contrast = hc;
    // Forces rings to be painted without keyboard navigation, so the count below covers every
    // focusable element at once.
    f.config.a11y.always_show_focus_ring = true;
    f.draw();
    const ThemePalette& p = f.config.palette;
    const Rgba rule = opaque(hc ? p.text_primary : p.border);
    bool found = false;
    for (const PaintOp* op : f.recorder.of_kind(PaintOp::Kind::Segment)) {
      // Centred on the rail's last pixel column, so the whole 1 px line shows.
      if (op->points[0] == Vec2{211.5f, 38} && op->points[1] == Vec2{211.5f, 714}) {
        EXPECT_EQ(op->stroke, (Stroke{1.0f, rule}));
        found = true;
      }
    }
    EXPECT_TRUE(found);
    const auto rings = f.rect_strokes_of(opaque(p.focus_ring));
    ASSERT_EQ(rings.size(), 6u);  // five rows and the reset button
    // High contrast widens each ring from 2.0 to 2.5 px.
    for (const PaintOp* ring : rings) EXPECT_FLOAT_EQ(ring->stroke.width, hc ? 2.5f : 2.0f);
  }
}

}  // namespace
}  // namespace corvane
