/*
 * Tests the Control page through ViewFixture: the texts it paints, its accessibility nodes, and
 * the UiActions queued by clicks on its tabs, steppers and buttons. An edit queues a ConfigChanged
 * action first; an edit that must also reach the daemon queues a second, Daemon action, which the
 * command helper unpacks. click_node picks among nodes with the same label by an index, so the
 * stepper tests depend on the order in which the step buttons are drawn.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/view_fixture.h"
#include "ui/theme/theme_presets.h"

namespace corvane {
namespace {

using test::ViewFixture;

// Returns the Command held by a Daemon action, or null for any other action or command type, so a
// test can assert non-null before reading fields.
template <class Command>
const Command* command(const UiAction& action) {
  const auto* daemon = action.get_if<UiAction::Daemon>();
  return daemon ? daemon->command.get<Command>() : nullptr;
}

// The step buttons of the floors card come first (four "-5": two mV, two cap floors),
// then the manual card's (four "-5").
constexpr std::size_t kFirstManualMinusFive = 4;

TEST(ControlView, GateTextsAndCapabilityLine) {
  ViewFixture f(Page::Control);
  f.draw();
  const AccessNode* gate = f.node("HARDWARE CONTROL SAFETY GATE");
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->value, "SIMULATION (READ-ONLY)");
  EXPECT_EQ(f.node("MANUAL OVERRIDE TARGETS")->value, "STANDBY");
  EXPECT_EQ(f.node("AUTOPILOT SAFETY FLOORS & TARGETS")->value, "STRICT <= 0 mV");
  for (const char* label :
       {"CPU Safe Undervolt Floor (-150..=0 mV)", "GPU Safe Undervolt Floor (-150..=0 mV)",
        "CPU Min Clock Cap Floor (45..=100%)", "GPU Min Clock Cap Floor (45..=100%)",
        "Target CPU Thermal Ceiling", "Target GPU Thermal Ceiling", "Manual CPU Voltage Offset",
        "Manual CPU Clock Cap", "Manual GPU Voltage Offset", "Manual GPU Clock Cap",
        "ENGAGE MANUAL OVERRIDE", "Clamped <= 0 mV & <= 100% clock",
        "SAFE STOCK RESET (0 mV / 100%)"}) {
    // Each label must be painted as text, not only present in the accessibility tree.
    EXPECT_NE(f.text(label), nullptr) << label;
  }
  // The guarantee wraps within the readout panel instead of running past its edge: its
  // lines, in order, read the whole text.
  std::string guarantee;
  // Consecutive text ops are joined with spaces, starting at the one that begins "Zero-overvolt".
  // Joining stops once 100 characters are gathered, so a guarantee wrapped over several lines is
  // read whole.
  for (const PaintOp* op : f.texts()) {
    if (op->text.rfind("Zero-overvolt", 0) == 0 || !guarantee.empty()) {
      if (!guarantee.empty()) guarantee += ' ';
      guarantee += op->text;
      if (guarantee.size() >= 100) break;
    }
  }
  EXPECT_EQ(guarantee,
            "Zero-overvolt guarantee: all positive offsets and >100% multipliers are rejected at "
            "config & driver layers.");
  const AccessNode* applied = f.node("APPLIED: CPU 0 mV @ 100% (0 MHz) | GPU 0 mV @ 100% (0 MHz)");
  EXPECT_NE(applied, nullptr);
  // With ryzenadj verified and a GPU clock limit reported, the APPLIED line shows the GPU's 1800
  // MHz.
  f.snapshot.hardware.ryzenadj_verified = true;
  f.snapshot.latest.gpu.clock_limit_mhz = 1800;
  f.draw();
  EXPECT_NE(f.node("APPLIED: CPU 0 mV @ 100% (0 MHz) | GPU 0 mV @ 100% (1800 MHz)"), nullptr);
}

TEST(ControlView, ModeTabsQueueOnlyForTheOtherMode) {
  ViewFixture f(Page::Control);
  f.config.tuning.control_mode = ControlMode::LiveHardware;
  f.draw();
  f.actions.clear();
  // Clicking the tab of the mode already in force queues nothing.
  f.click_node("LIVE HARDWARE");  // the current mode's tab
  EXPECT_TRUE(f.actions.empty());
  f.click_node("SIMULATION (READ-ONLY)");
  // The other tab queues a ConfigChanged followed by SetControlMode; the gate badge already shows
  // the new mode in the same frame.
  ASSERT_EQ(f.actions.size(), 2u);
  EXPECT_EQ(f.actions[0].kind(), UiAction::Kind::ConfigChanged);
  ASSERT_NE(command<DaemonCommand::SetControlMode>(f.actions[1]), nullptr);
  EXPECT_EQ(command<DaemonCommand::SetControlMode>(f.actions[1])->mode, ControlMode::Simulation);
  EXPECT_EQ(f.node("HARDWARE CONTROL SAFETY GATE")->value, "SIMULATION (READ-ONLY)");
}

TEST(ControlView, SafeStockResetQueuesTheReset) {
  ViewFixture f(Page::Control);
  f.draw();
  f.click_node("SAFE STOCK RESET (0 mV / 100%)");
  ASSERT_EQ(f.actions.size(), 1u);
  EXPECT_EQ(f.actions[0].kind(), UiAction::Kind::SafeStockReset);
}

TEST(ControlView, SelectedTabTextFollowsTheLuminanceRule) {
  ViewFixture f(Page::Control);
  f.config.palette = find_preset("Braun Field Light")->palette;
  f.config.tuning.control_mode = ControlMode::LiveHardware;
  f.draw();
  const PaintOp* live = f.text("LIVE HARDWARE");
  // The first "LIVE HARDWARE" painted is the card's badge; the tab's is the later one.
  const PaintOp* tab = nullptr;
  for (const PaintOp* op : f.texts()) {
    // The 11-point mono style tells the tab's text apart from the badge's text of the same words.
    if (op->text == "LIVE HARDWARE" && op->style == mono(11.0f)) tab = op;
  }
  ASSERT_NE(live, nullptr);
  ASSERT_NE(tab, nullptr);
  // On this preset's accent, the selected tab's text is this fixed near-white.
  EXPECT_EQ(tab->fill, (Rgba{0xF5, 0xF7, 0xFA, 255}));
  EXPECT_EQ(f.rect_fills_of(opaque(f.config.palette.accent_primary)).size() >= 1u, true);
}

TEST(ControlView, ManualSteppersAreDisabledUnlessManualOverride) {
  ViewFixture f(Page::Control);
  f.draw();
  const std::int32_t before = f.config.tuning.manual_cpu_uv_mv;
  // The manual steppers are disabled while the policy is not ManualOverride: no action is queued
  // and the value stays.
  f.click_node("-5", kFirstManualMinusFive);
  EXPECT_TRUE(f.actions.empty());
  EXPECT_EQ(f.config.tuning.manual_cpu_uv_mv, before);
  // Engage: the steppers take input from the next frame on.
  f.click_node("ENGAGE MANUAL OVERRIDE");
  ASSERT_EQ(f.actions.size(), 2u);
  EXPECT_EQ(f.actions[0].kind(), UiAction::Kind::ConfigChanged);
  // Engaging sends SetPolicy with ManualOverride after the ConfigChanged.
  EXPECT_EQ(command<DaemonCommand::SetPolicy>(f.actions[1])->policy, ThermalPolicy::ManualOverride);
  EXPECT_EQ(f.node("MANUAL OVERRIDE TARGETS")->value, "ACTIVE");
  f.actions.clear();
  f.click_node("-5", kFirstManualMinusFive);
  ASSERT_EQ(f.actions.size(), 2u);
  EXPECT_EQ(f.actions[0].kind(), UiAction::Kind::ConfigChanged);
  const auto* targets = command<DaemonCommand::SetManualTargets>(f.actions[1]);
  ASSERT_NE(targets, nullptr);
  // One -5 step moves only the CPU offset; the other targets go out as they stand in the config.
  EXPECT_EQ(targets->cpu_uv_mv, before - 5);
  EXPECT_EQ(targets->cpu_cap_pct, f.config.tuning.manual_cpu_cap_pct);
  EXPECT_EQ(targets->gpu_uv_mv, f.config.tuning.manual_gpu_uv_mv);
}

TEST(ControlView, ManualStepperAtItsBoundStillQueuesUnchangedTargets) {
  ViewFixture f(Page::Control);
  f.config.tuning.policy = ThermalPolicy::ManualOverride;
  // With the target already at its safe floor, the -5 step clamps to the floor, and
  // SetManualTargets is still sent with that value.
  f.config.tuning.manual_cpu_uv_mv = f.config.tuning.cpu_safe_floor_mv;
  f.draw();
  f.click_node("-5", kFirstManualMinusFive);
  ASSERT_EQ(f.actions.size(), 2u);
  EXPECT_EQ(command<DaemonCommand::SetManualTargets>(f.actions[1])->cpu_uv_mv,
            f.config.tuning.cpu_safe_floor_mv);
}

TEST(ControlView, RaisingAFloorClampsTheManualTargetWithoutATargetsCommand) {
  ViewFixture f(Page::Control);
  f.config.tuning.cpu_safe_floor_mv = -25;
  f.config.tuning.manual_cpu_uv_mv = -25;
  f.draw();
  f.click_node("+5");  // the CPU floor: -25 -> -20
  // Raising the floor changes the config only; no SetManualTargets is sent, even though the manual
  // target moves.
  ASSERT_EQ(f.actions.size(), 1u);
  EXPECT_EQ(f.actions[0].kind(), UiAction::Kind::ConfigChanged);
  EXPECT_EQ(f.config.tuning.cpu_safe_floor_mv, -20);
  // A manual target of -25 lies below the new -20 floor, so it is raised to -20 along with it.
  EXPECT_EQ(f.config.tuning.manual_cpu_uv_mv, -20);
}

TEST(ControlView, FloorsQueueOneChangePerEdit) {
  ViewFixture f(Page::Control);
  f.draw();
  f.click_node("-3");  // CPU ceiling
  ASSERT_EQ(f.actions.size(), 1u);
  // The single ConfigChanged carries the default CPU ceiling lowered by the 3-degree step.
  EXPECT_EQ(f.actions[0].get_if<UiAction::ConfigChanged>()->config.tuning.target_cpu_temp_c,
            AppConfig{}.tuning.target_cpu_temp_c - 3.0f);
}

TEST(ControlView, ReadoutOutlineFollowsHighContrast) {
  for (bool hc : {false, true}) {
    ViewFixture f(Page::Control);
    f.config.a11y.high_contrast = hc;
    f.draw();
    const Rect panel = f.node("APPLIED: CPU 0 mV @ 100% (0 MHz) | GPU 0 mV @ 100% (0 MHz)")->bounds;
    // High contrast draws the outline in text_primary at width 1.5; otherwise it is border at
    // width 1.0. The outline is matched by its requested rect against the panel node's bounds.
    const Rgba colour = opaque(hc ? f.config.palette.text_primary : f.config.palette.border);
    bool found = false;
    for (const PaintOp* op : f.rect_strokes_of(colour)) {
      if (op->requested_rect == panel) {
        found = true;
        EXPECT_FLOAT_EQ(op->stroke.width, hc ? 1.5f : 1.0f);
      }
    }
    EXPECT_TRUE(found) << hc;
  }
}

}  // namespace
}  // namespace corvane
