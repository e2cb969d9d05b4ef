/*
 * Tests how pages are routed into the central panel, and the panel's own layout, scrolling and
 * notice handling, through the shared UI fixture. RouterFixture runs route_view in a host rect of
 * a chosen width and finds cards again in the accessibility tree by their labels. PanelFixture
 * draws the whole central panel where it sits in a 1180 x 740 window, and it can set the scroll of
 * the page's ImGui scroll window. Several tests draw twice, because some rows and scroll offsets
 * take effect only on the frame after they are set. The last test checks layout_panels and
 * is_compact directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <imgui_internal.h>

#include "daemon/shared_state.h"
#include "support/ui_fixture.h"
#include "ui/chrome/central_panel.h"
#include "ui/chrome/panels.h"
#include "ui/theme/theme_presets.h"

namespace corvane {
namespace {

struct RouterFixture : test::UiFixture {
  // Only the host width changes between tests; the 2000-high window and host leave room for the
  // longer pages.
  explicit RouterFixture(float width = 952.0f) : UiFixture(1180.0f, 2000.0f) {
    host = Rect{{0, 0}, {width, 2000}};
  }

  // The ViewContext is rebuilt from the fixture's fields on every call, so edits to config,
  // snapshot or view_state made between calls reach the next route.
  void route(Page page, std::optional<std::string_view> notice = std::nullopt) {
    settle([&] {
      ViewContext view{ui, config, actions, autostart, view_state, snapshot};
      route_view(view, page, notice);
    });
  }
  // A missing card records a failure and returns a static empty node, so one absent card reports
  // its mismatches without dereferencing null and the test goes on.
  const AccessNode& card(std::string_view title) const {
    const AccessNode* node = access.find_by_label(title);
    if (!node) ADD_FAILURE() << "no card " << title;
    static const AccessNode none;
    return node ? *node : none;
  }
  // Records no failure, for tests where the card is expected to be absent.
  bool has_card(std::string_view title) const { return access.find_by_label(title) != nullptr; }

  std::vector<UiAction> actions;
  AutostartStatus autostart{AutostartStatus::Disabled{}};
  ViewState view_state;
  SharedState snapshot = SharedState::initial();
};

TEST(ViewRouter, HomeCardsInOrder) {
  RouterFixture f;
  f.route(Page::Home);
  const char* order[] = {"CPU THERMAL & UNDERVOLT", "LIVE TELEMETRY OSCILLOSCOPE",
                         "QUICK AUTOPILOT POLICY"};
  // y starts at -1, so the first card, which sits at y 0, passes the strictly-greater check.
  float y = -1.0f;
  for (const char* title : order) {
    const AccessNode& c = f.card(title);
    EXPECT_GT(c.bounds.min.y, y) << title;
    y = c.bounds.min.y;
  }
  // The CPU card tops the page, and the GPU card sits beside it in the same row.
  EXPECT_EQ(f.card("CPU THERMAL & UNDERVOLT").bounds.min.y, 0.0f);
  EXPECT_EQ(f.card("CPU THERMAL & UNDERVOLT").bounds.min.y,
            f.card("GPU THERMAL & UNDERVOLT").bounds.min.y);
  EXPECT_EQ(f.card("LIVE TELEMETRY OSCILLOSCOPE").value, "ARROW KEYS SCRUB");
}

// The notice lies over the top of the page: not one element moves when it comes or goes,
// so a click aimed at a checkbox never lands on the one below it.
TEST(ViewRouter, TheNoticeLiesOverThePageWithoutMovingAnything) {
  constexpr std::string_view kNotice =
      "Restored Safe Stock (0 mV / 100% clocks) & switched to Simulation.";
  for (Page page : {Page::Home, Page::Control, Page::Algorithm, Page::Appearance, Page::Settings}) {
    SCOPED_TRACE(page_name(page));
    RouterFixture f;
    f.route(page);
    f.route(page);  // some rows size themselves from the frame before
    // The layout is taken after the second route, once the rows sized from the previous frame have
    // settled.
    const std::vector<AccessNode> without = f.access.nodes();
    EXPECT_EQ(f.access.find_by_label("Notice"), nullptr);
    f.route(page, kNotice);
    const AccessNode* notice = f.access.find_by_label("Notice");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->value, kNotice);
    // The notice sits at the very top of the host and is taller than one 12-pixel line.
    EXPECT_EQ(notice->bounds.min.y, 0.0f);
    EXPECT_GT(notice->bounds.height(), 12.0f);
    std::size_t compared = 0;
    for (const AccessNode& before : without) {
      // Elements drawn twice under one id (a colour token's swatch and picker) are found
      // by their first node only.
      const auto same_id = [&](const AccessNode& n) { return n.id == before.id; };
      if (std::count_if(without.begin(), without.end(), same_id) > 1) continue;
      const AccessNode* after = f.access.find(before.id);
      ASSERT_NE(after, nullptr) << before.label;
      EXPECT_EQ(after->bounds, before.bounds) << before.label;
      ++compared;
    }
    // Requiring more than 10 compared nodes stops the loop from passing on a nearly empty tree.
    EXPECT_GT(compared, 10u);
  }
}

// The banner takes the pointer: a click on it reaches nothing under it.
TEST(ViewRouter, AClickOnTheNoticeReachesNothingUnderIt) {
  RouterFixture f;
  f.route(Page::Settings);
  const AccessNode* box =
      f.access.find_by_label("Start with Windows (minimized background daemon)");
  ASSERT_NE(box, nullptr);
  // The aim point is taken before any notice exists, so it is the checkbox's own centre.
  const Vec2 aim = box->bounds.center();
  const bool before = f.config.system.autostart_with_windows;
  // A long notice wraps over a few lines, down over the first checkbox.
  std::string notice_text = "config.json could not be saved:";
  while (notice_text.size() < 600) notice_text += " access denied";
  f.route(Page::Settings, notice_text);
  const AccessNode* notice = f.access.find_by_label("Notice");
  ASSERT_NE(notice, nullptr);
  // This checks the test's own setup: if the banner did not cover the point, the rest would prove
  // nothing.
  ASSERT_TRUE(notice->bounds.contains(aim)) << "the checkbox lies under the banner";
  f.click(aim);
  // One more frame runs after the click, so a widget under the banner would have had the chance to
  // act on it.
  f.route(Page::Settings, notice_text);
  EXPECT_TRUE(f.actions.empty());
  EXPECT_EQ(f.config.system.autostart_with_windows, before);
}
TEST(ViewRouter, RouterBadges) {
  RouterFixture f;
  f.route(Page::Control);
  EXPECT_EQ(f.card("HARDWARE CONTROL SAFETY GATE").value, "SIMULATION (READ-ONLY)");
  EXPECT_EQ(f.card("V/F COUPLING CURVE (STOCK VS UNDERVOLTED)").value, "LIVE OPERATING POINT");
  // Switching to LiveHardware changes only the gate badge; the next route reads the edited config.
  f.config.tuning.control_mode = ControlMode::LiveHardware;
  f.route(Page::Control);
  EXPECT_EQ(f.card("HARDWARE CONTROL SAFETY GATE").value, "LIVE HARDWARE");

  // The algorithm badge follows the snapshot's thermal mode, and the neural card's badge follows
  // the config flag.
  f.snapshot.algorithm.mode = ThermalMode::DeepUv;
  f.route(Page::Algorithm);
  EXPECT_EQ(f.card("DETERMINISTIC HYSTERESIS & LEAD COMPENSATOR").value, "DEEP UV");
  EXPECT_EQ(f.card("[EXPERIMENTAL] TINY ON-DEVICE NEURAL PREDICTOR (8 -> 12 -> 3)").value,
            "OFF BY DEFAULT");
  f.config.algo.experimental_neural_enabled = true;
  f.route(Page::Algorithm);
  EXPECT_EQ(f.card("[EXPERIMENTAL] TINY ON-DEVICE NEURAL PREDICTOR (8 -> 12 -> 3)").value,
            "ACTIVE (ADVISORY)");
}

TEST(ViewRouter, BootNoticeExactlyWhileAFlagIsSet) {
  struct Case {
    bool boot_recovery;
    bool safe_mode_locked;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const Case& c : cases) {
    RouterFixture f;
    f.snapshot.hardware.boot_recovery_triggered = c.boot_recovery;
    f.snapshot.algorithm.safe_mode_locked = c.safe_mode_locked;
    f.route(Page::Settings);
    const bool shown = c.boot_recovery || c.safe_mode_locked;
    EXPECT_EQ(f.has_card("BOOT-CANARY RECOVERY NOTICE"), shown);
    if (shown) {
      EXPECT_EQ(f.card("BOOT-CANARY RECOVERY NOTICE").value, "SAFE STOCK ACTIVE");
    }
    // When shown, the notice card takes the top, so the startup card is no longer at y 0.
    EXPECT_EQ(f.card("WINDOWS STARTUP & DAEMON").bounds.min.y == 0.0f, !shown);
  }
}

TEST(ViewRouter, BootNoticeWhileAFailedStockRestoreWaits) {
  RouterFixture f;
  // A pending retry note alone shows the card, with a badge different from the locked case.
  f.snapshot.hardware.stock_retry_note = "Stock restore failed: x. Next attempt in 4 s.";
  f.route(Page::Settings);
  EXPECT_TRUE(f.has_card("BOOT-CANARY RECOVERY NOTICE"));
  // Stock is not in force yet: the card says what it waits for.
  EXPECT_EQ(f.card("BOOT-CANARY RECOVERY NOTICE").value, "STOCK RESTORE PENDING");
  // Once safe mode is locked as well, the badge switches to the active state.
  f.snapshot.algorithm.safe_mode_locked = true;
  f.route(Page::Settings);
  EXPECT_EQ(f.card("BOOT-CANARY RECOVERY NOTICE").value, "SAFE STOCK ACTIVE");
}

TEST(ViewRouter, AppearanceColumnsFrom920) {
  struct Case {
    float width;
    bool two_columns;
  } cases[] = {{920.0f, true}, {919.0f, false}};
  for (const Case& c : cases) {
    RouterFixture f(c.width);
    f.route(Page::Appearance);
    const Rect presets = f.card("CURATED INDUSTRIAL PRESETS").bounds;
    const Rect preview = f.card("LIVE INSTRUMENT PREVIEW").bounds;
    if (c.two_columns) {
      EXPECT_EQ(presets.min.y, preview.min.y);
      EXPECT_LT(presets.max.x, preview.min.x);
    } else {
      EXPECT_LT(preview.max.y, presets.min.y);  // the right column's cards first
      EXPECT_LT(f.card("LIVE WCAG 2.1 CONTRAST AUDIT").bounds.max.y, presets.min.y);
    }
  }
}

TEST(ViewRouter, HexTextsFollowThePalette) {
  ViewState state;
  ThemePalette palette;
  // A fresh ViewState has no texts yet, so the first refresh writes them and returns true; indices
  // 0 and 19 are the first and last of the 20 tokens.
  EXPECT_TRUE(refresh_hex_texts(state, palette));
  EXPECT_EQ(state.hex_texts[0], "#111214");
  EXPECT_EQ(state.hex_texts[19], "#F2C14E");
  // A text being typed stays while the palette is unchanged.
  state.hex_texts[3] = "#1a2B3";
  EXPECT_FALSE(refresh_hex_texts(state, palette));
  EXPECT_EQ(state.hex_texts[3], "#1a2B3");
  // Changing the border colour, the token at index 3, makes the next refresh rewrite every text,
  // the partial one included.
  palette.border = rgb_hex(0x1A2B3C);
  EXPECT_TRUE(refresh_hex_texts(state, palette));
  EXPECT_EQ(state.hex_texts[3], "#1A2B3C");
  // Switching to APPEARANCE after a preset change elsewhere rewrites all 20 texts.
  RouterFixture f;
  // The view state holds texts for the default palette while the config moves to another preset;
  // routing to Appearance brings them up to date.
  f.view_state = state;
  f.config.palette = find_preset("Tektronix Phosphor")->palette;
  f.route(Page::Appearance);
  EXPECT_EQ(f.view_state.hex_texts[0], "#0B1012");
  // hex_palette records the palette the texts were last written from, which is what the
  // unchanged-palette check compares against.
  EXPECT_EQ(f.view_state.hex_palette, f.config.palette);
}

TEST(CentralPanel, BackdropHatchCoversThePanelAndScrolls) {
  test::UiFixture f(1180.0f, 740.0f);
  // The central rect that layout_panels gives for a 1180 x 740 window.
  f.host = Rect{{212, 38}, {1180, 714}};
  f.padding = {14.0f, 12.0f};
  std::vector<UiAction> actions;
  const AutostartStatus autostart{AutostartStatus::Disabled{}};
  ViewState view_state;
  const SharedState snapshot = SharedState::initial();
  f.settle([&] {
    draw_central_panel(f.ui, Page::Home, f.config, actions, autostart, std::nullopt, view_state,
                       snapshot);
  });
  std::size_t hatch = 0;
  // Hatch segments are told apart from other strokes by their colour at alpha 13; every one must
  // be clipped to the panel rect.
  for (const PaintOp* op : f.recorder.of_kind(PaintOp::Kind::Segment)) {
    if (op->stroke.color ==
        with_alpha(f.config.palette.diagonal_stripe, 13)) {  // round(0.45 x 0.11 x 255)
      ++hatch;
      EXPECT_EQ(op->clip, (Rect{{212, 38}, {1180, 714}}));
    }
  }
  // More than 50 segments means the hatch spans the panel rather than one corner.
  EXPECT_GT(hatch, 50u);
  const AccessNode* pane = f.access.find_by_label("HOME");
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->role, AccessRole::Pane);
  // The cards are children of the panel's node.
  EXPECT_EQ(f.access.find_by_label("LIVE TELEMETRY OSCILLOSCOPE")->parent, pane->id);
}

// The central panel of a 1180 x 740 window: content from y 50 (38 + 12) to 702.
struct PanelFixture : test::UiFixture {
  PanelFixture() : UiFixture(1180.0f, 740.0f) {
    host = Rect{{212, 38}, {1180, 714}};
    padding = {14.0f, 12.0f};
  }
  void draw(Page page, std::optional<std::string_view> notice = std::nullopt) {
    settle([&] {
      draw_central_panel(ui, page, config, actions, autostart, notice, view_state, snapshot);
    });
  }
  // Scrolls the page's scroll area 400 down (as the wheel or the scroll bar would).
  void scroll_down(Page page) {
    // The name is matched by substring because ImGui names a child window after its parent's path.
    // Only active windows are scrolled, so the scroll windows of pages not drawn last frame keep
    // their offsets.
    for (ImGuiWindow* w : GImGui->Windows) {
      if (w->Active &&
          std::string_view(w->Name).find("corvane_central_scroll") != std::string_view::npos) {
        ImGui::SetScrollY(w, 400.0f);
      }
    }
    draw(page);
    draw(page);  // the scroll applies when the next frame begins
  }
  float top_of(std::string_view title) const {
    const AccessNode* node = access.find_by_label(title);
    // A missing node records a failure and yields 0, so the test goes on.
    if (!node) ADD_FAILURE() << "no " << title;
    return node ? node->bounds.min.y : 0.0f;
  }
  std::vector<UiAction> actions;
  const AutostartStatus autostart{AutostartStatus::Disabled{}};
  ViewState view_state;
  SharedState snapshot = SharedState::initial();
};

// 38 for the top bar plus 12 of vertical padding.
constexpr float kContentTop = 50.0f;

// An instance that may not write says so above every page for as long as it runs: not in a
// notice that fades, not in a line that scrolls away.
TEST(CentralPanel, AReadOnlyInstanceSaysSoAboveEveryPageWhateverTheScroll) {
  PanelFixture f;
  // Any read-only reason in the snapshot turns the line on; the text that follows is built from
  // it.
  f.snapshot.read_only_reason = "another Corvane instance holds the machine-wide hardware lock";
  const std::string line = read_only_line_text(*f.snapshot.read_only_reason);
  EXPECT_EQ(line,
            "Read-only instance (another Corvane instance holds the machine-wide hardware lock): "
            "Simulation only, and nothing changed here is saved. Quit and start Corvane again "
            "once the lock is free to control the hardware.");
  // The page begins below the line.
  f.draw(Page::Control);
  ASSERT_NE(f.access.find_by_label(line), nullptr);
  // On the Control page, the first card starts below the line's bottom edge.
  EXPECT_GT(f.top_of("HARDWARE CONTROL SAFETY GATE"), f.access.find_by_label(line)->bounds.max.y);
  for (Page page : {Page::Home, Page::Control, Page::Algorithm, Page::Appearance, Page::Settings}) {
    SCOPED_TRACE(page_name(page));
    // Drawing first makes this page's scroll window active, so scroll_down finds it.
    f.draw(page);
    f.scroll_down(page);
    const AccessNode* node = f.access.find_by_label(line);
    ASSERT_NE(node, nullptr);
    // The line stays at the content top after a 400-pixel scroll, so it is outside the scrolled
    // area.
    EXPECT_EQ(node->bounds.min.y, kContentTop);
    // Its first line, in the warning colour.
    const PaintOp* first = nullptr;
    for (const PaintOp* op : f.recorder.of_kind(PaintOp::Kind::Text)) {
      // rfind from position 0 is a prefix test; the loop keeps the last text op that matches.
      if (op->text.rfind("Read-only instance (", 0) == 0) first = op;
    }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->fill, opaque(f.config.palette.temp_warm));
  }

  // A fresh fixture's snapshot has no read-only reason, so the page starts right at the content
  // top.
  PanelFixture writer;  // the instance holding the hardware: no line
  writer.draw(Page::Control);
  EXPECT_EQ(writer.access.find_by_label(line), nullptr);
  EXPECT_EQ(writer.top_of("HARDWARE CONTROL SAFETY GATE"), kContentTop);
}

TEST(CentralPanel, ANoticeGivenWhileScrolledShowsAtTheTopOfTheView) {
  PanelFixture f;
  f.draw(Page::Home);
  EXPECT_EQ(f.top_of("CPU THERMAL & UNDERVOLT"), kContentTop);
  f.scroll_down(Page::Home);
  const float scrolled = f.top_of("CPU THERMAL & UNDERVOLT");
  // The page has scrolled more than 100 pixels up, so a notice placed in page space would sit far
  // above the view.
  ASSERT_LT(scrolled, kContentTop - 100.0f);
  f.draw(Page::Home, "Telemetry exported.");
  const AccessNode* notice = f.access.find_by_label("Notice");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->bounds.min.y, kContentTop);
  // The notice does not push the scrolled cards.
  EXPECT_EQ(f.top_of("CPU THERMAL & UNDERVOLT"), scrolled);
  // Painted over the cards: the banner is the last window drawn, at the top of the view.
  const ImDrawData& data = f.harness.draw_data();
  const ImDrawList* last = data.CmdLists[data.CmdListsCount - 1];
  ASSERT_GT(last->VtxBuffer.Size, 0);
  // The smallest y of the last list's vertices must lie within 1 pixel of the content top.
  float min_y = 1e9f;
  for (const ImDrawVert& v : last->VtxBuffer) min_y = std::min(min_y, v.pos.y);
  EXPECT_NEAR(min_y, kContentTop, 1.0f);
}

TEST(CentralPanel, EachPageKeepsItsOwnScrollPosition) {
  PanelFixture f;
  f.draw(Page::Home);
  f.scroll_down(Page::Home);
  const float home = f.top_of("CPU THERMAL & UNDERVOLT");
  ASSERT_LT(home, kContentTop);
  // CONTROL opens at its top, with the safety gate in view.
  f.draw(Page::Control);
  EXPECT_EQ(f.top_of("HARDWARE CONTROL SAFETY GATE"), kContentTop);
  f.scroll_down(Page::Control);
  const float control = f.top_of("HARDWARE CONTROL SAFETY GATE");
  EXPECT_LT(control, kContentTop);
  // Going back to each page brings back the offset it had before.
  f.draw(Page::Home);
  EXPECT_EQ(f.top_of("CPU THERMAL & UNDERVOLT"), home);
  f.draw(Page::Control);
  EXPECT_EQ(f.top_of("HARDWARE CONTROL SAFETY GATE"), control);
}

TEST(Panels, LayoutOfTheFourPanels) {
  // A 38-pixel top bar, a 26-pixel bottom strip, a 212-wide rail and the rest for the central
  // panel.
  const PanelRects wide = layout_panels({1180, 740}, false);
  EXPECT_EQ(wide.top, (Rect{{0, 0}, {1180, 38}}));
  EXPECT_EQ(wide.bottom, (Rect{{0, 714}, {1180, 740}}));
  EXPECT_EQ(wide.left, (Rect{{0, 38}, {212, 714}}));
  EXPECT_EQ(wide.central, (Rect{{212, 38}, {1180, 714}}));
  // In compact mode the rail narrows to 56; its bottom is 574, which is 600 minus the 26-pixel
  // strip.
  const PanelRects compact = layout_panels({900, 600}, true);
  EXPECT_EQ(compact.left, (Rect{{0, 38}, {56, 574}}));
  // Compact means any width below 980.
  EXPECT_TRUE(is_compact(979.0f));
  EXPECT_FALSE(is_compact(980.0f));
}

}  // namespace
}  // namespace corvane
