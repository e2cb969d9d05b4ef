#include <gtest/gtest.h>

#include "daemon/shared_state.h"
#include "support/ui_fixture.h"
#include "ui/chrome/central_panel.h"
#include "ui/chrome/panels.h"
#include "ui/theme/theme_presets.h"

namespace corvane {
namespace {

struct RouterFixture : test::UiFixture {
  explicit RouterFixture(float width = 952.0f) : UiFixture(1180.0f, 2000.0f) {
    host = Rect{{0, 0}, {width, 2000}};
  }

  void route(Page page, std::optional<std::string_view> notice = std::nullopt) {
    settle([&] {
      ViewContext view{ui, config, actions, autostart, view_state, snapshot};
      route_view(view, page, notice);
    });
  }
  const AccessNode& card(std::string_view title) const {
    const AccessNode* node = access.find_by_label(title);
    if (!node) ADD_FAILURE() << "no card " << title;
    static const AccessNode none;
    return node ? *node : none;
  }
  bool has_card(std::string_view title) const { return access.find_by_label(title) != nullptr; }

  std::vector<UiAction> actions;
  AutostartStatus autostart{AutostartStatus::Disabled{}};
  ViewState view_state;
  SharedState snapshot = SharedState::initial();
};

TEST(ViewRouter, HomeCardsInOrderWithTheNoticeOnTop) {
  RouterFixture f;
  f.route(Page::Home, "Restored Safe Stock (0 mV / 100% clocks) & switched to Simulation.");
  const AccessNode* notice = f.access.find_by_label("Notice");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->value, "Restored Safe Stock (0 mV / 100% clocks) & switched to Simulation.");
  EXPECT_EQ(notice->bounds.min.y, 0.0f);
  const char* order[] = {"CPU THERMAL & UNDERVOLT", "LIVE TELEMETRY OSCILLOSCOPE",
                         "QUICK AUTOPILOT POLICY"};
  float y = notice->bounds.max.y;
  for (const char* title : order) {
    const AccessNode& c = f.card(title);
    EXPECT_GT(c.bounds.min.y, y) << title;
    y = c.bounds.min.y;
  }
  EXPECT_EQ(f.card("CPU THERMAL & UNDERVOLT").bounds.min.y,
            f.card("GPU THERMAL & UNDERVOLT").bounds.min.y);
  EXPECT_EQ(f.card("LIVE TELEMETRY OSCILLOSCOPE").value, "ARROW KEYS SCRUB");
  // Without a notice the first card starts at the top.
  f.route(Page::Home);
  EXPECT_EQ(f.access.find_by_label("Notice"), nullptr);
  EXPECT_EQ(f.card("CPU THERMAL & UNDERVOLT").bounds.min.y, 0.0f);
}

TEST(ViewRouter, RouterBadges) {
  RouterFixture f;
  f.route(Page::Control);
  EXPECT_EQ(f.card("HARDWARE CONTROL SAFETY GATE").value, "SIMULATION (READ-ONLY)");
  EXPECT_EQ(f.card("V/F COUPLING CURVE (STOCK VS UNDERVOLTED)").value, "LIVE OPERATING POINT");
  f.config.tuning.control_mode = ControlMode::LiveHardware;
  f.route(Page::Control);
  EXPECT_EQ(f.card("HARDWARE CONTROL SAFETY GATE").value, "LIVE HARDWARE");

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
    EXPECT_EQ(f.card("WINDOWS STARTUP & DAEMON").bounds.min.y == 0.0f, !shown);
  }
}

TEST(ViewRouter, BootNoticeWhileAFailedStockRestoreWaits) {
  RouterFixture f;
  f.snapshot.hardware.stock_retry_note = "Stock restore failed: x. Next attempt in 4 s.";
  f.route(Page::Settings);
  EXPECT_TRUE(f.has_card("BOOT-CANARY RECOVERY NOTICE"));
  // Stock is not in force yet: the card says what it waits for.
  EXPECT_EQ(f.card("BOOT-CANARY RECOVERY NOTICE").value, "STOCK RESTORE PENDING");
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
  EXPECT_TRUE(refresh_hex_texts(state, palette));
  EXPECT_EQ(state.hex_texts[0], "#111214");
  EXPECT_EQ(state.hex_texts[19], "#F2C14E");
  // A text being typed stays while the palette is unchanged.
  state.hex_texts[3] = "#1a2B3";
  EXPECT_FALSE(refresh_hex_texts(state, palette));
  EXPECT_EQ(state.hex_texts[3], "#1a2B3");
  palette.border = rgb_hex(0x1A2B3C);
  EXPECT_TRUE(refresh_hex_texts(state, palette));
  EXPECT_EQ(state.hex_texts[3], "#1A2B3C");
  // Switching to APPEARANCE after a preset change elsewhere rewrites all 20 texts.
  RouterFixture f;
  f.view_state = state;
  f.config.palette = find_preset("Tektronix Phosphor")->palette;
  f.route(Page::Appearance);
  EXPECT_EQ(f.view_state.hex_texts[0], "#0B1012");
  EXPECT_EQ(f.view_state.hex_palette, f.config.palette);
}

TEST(CentralPanel, BackdropHatchCoversThePanelAndScrolls) {
  test::UiFixture f(1180.0f, 740.0f);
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
  for (const PaintOp* op : f.recorder.of_kind(PaintOp::Kind::Segment)) {
    if (op->stroke.color ==
        with_alpha(f.config.palette.diagonal_stripe, 13)) {  // round(0.45 x 0.11 x 255)
      ++hatch;
      EXPECT_EQ(op->clip, (Rect{{212, 38}, {1180, 714}}));
    }
  }
  EXPECT_GT(hatch, 50u);
  const AccessNode* pane = f.access.find_by_label("HOME");
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->role, AccessRole::Pane);
  // The cards are children of the panel's node.
  EXPECT_EQ(f.access.find_by_label("LIVE TELEMETRY OSCILLOSCOPE")->parent, pane->id);
}

TEST(Panels, LayoutOfTheFourPanels) {
  const PanelRects wide = layout_panels({1180, 740}, false);
  EXPECT_EQ(wide.top, (Rect{{0, 0}, {1180, 38}}));
  EXPECT_EQ(wide.bottom, (Rect{{0, 714}, {1180, 740}}));
  EXPECT_EQ(wide.left, (Rect{{0, 38}, {212, 714}}));
  EXPECT_EQ(wide.central, (Rect{{212, 38}, {1180, 714}}));
  const PanelRects compact = layout_panels({900, 600}, true);
  EXPECT_EQ(compact.left, (Rect{{0, 38}, {56, 574}}));
  EXPECT_TRUE(is_compact(979.0f));
  EXPECT_FALSE(is_compact(980.0f));
}

}  // namespace
}  // namespace corvane
