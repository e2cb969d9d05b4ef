/*
 * Draws the Algorithm page headless through ViewFixture and checks its texts, the accessibility
 * nodes it publishes, and the actions its controls queue. command unwraps a queued daemon action
 * into one command type. progress_bars collects ProgressBar nodes in tree order; the tests read
 * index 0 as the CPU probe bar and index 1 as the GPU bar.
 */
#include <gtest/gtest.h>

#include <limits>

#include "support/view_fixture.h"

namespace corvane {
namespace {

using test::ViewFixture;

constexpr std::string_view kNeuralTitle =
    "[EXPERIMENTAL] TINY ON-DEVICE NEURAL PREDICTOR (8 -> 12 -> 3)";

// Yields nullptr for a non-daemon action or one holding another command, so comparing against
// nullptr checks the command's kind.
template <class Command>
const Command* command(const UiAction& action) {
  const auto* daemon = action.get_if<UiAction::Daemon>();
  return daemon ? daemon->command.get<Command>() : nullptr;
}

std::vector<const AccessNode*> progress_bars(const ViewFixture& f) {
  std::vector<const AccessNode*> out;
  for (const AccessNode& n : f.access.nodes()) {
    if (n.role == AccessRole::ProgressBar) out.push_back(&n);
  }
  return out;
}

// With an untouched snapshot every reading shows zero and both probe bars read 0%.
TEST(AlgorithmView, BeforeTheFirstCycle) {
  ViewFixture f(Page::Algorithm);
  f.draw();
  for (const char* text :
       {"0.0°C (+0.00°C/s)", "0.0 s", "IDLE",
        "DECISION RATIONALE:", "CPU Probe Validation:", "GPU Probe Validation:",
        "Collecting load-bucket trials to populate contextual bandit table...", "INACTIVE", "0%",
        "0", "0.00°C / 0.00°C", "0.000", "RESET LEARNED MODEL"}) {
    EXPECT_NE(f.text(text), nullptr) << text;
  }
  EXPECT_EQ(f.node("DETERMINISTIC HYSTERESIS & LEAD COMPENSATOR")->value, "COOL GLIDE");
  EXPECT_EQ(f.node(kNeuralTitle)->value, "OFF BY DEFAULT");
  const auto bars = progress_bars(f);
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0]->value, "0%");
  EXPECT_EQ(bars[1]->value, "0%");
  EXPECT_EQ(f.text("UNLOCK SAFE MODE"), nullptr);
  // rfind with position 0 tests for a prefix: no painted text may start with the lockout row
  // before any fault is counted.
  for (const PaintOp* op : f.texts())
    EXPECT_EQ(op->text.rfind("SAFETY LOCKOUT", 0), std::string::npos);
}

// Progress is a fraction drawn as a percent and clamped. 1.3 shows 100% and -0.5 shows 0%. NaN and
// infinity both show 0%, so infinity does not clamp to the top.
TEST(AlgorithmView, ProgressIsClampedAndNeverNan) {
  struct Case {
    float cpu;
    float gpu;
    const char* cpu_text;
    const char* gpu_text;
  } cases[] = {
      {1.3f, -0.5f, "100%", "0%"},
      {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), "0%", "0%"},
      {0.5f, 1.0f, "50%", "100%"}};
  for (const Case& c : cases) {
    ViewFixture f(Page::Algorithm);
    f.snapshot.algorithm.cpu_probe_progress = c.cpu;
    f.snapshot.algorithm.gpu_probe_progress = c.gpu;
    f.draw();
    const auto bars = progress_bars(f);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0]->value, c.cpu_text);
    EXPECT_EQ(bars[1]->value, c.gpu_text);
  }
}

TEST(AlgorithmView, LockoutRowAndUnlock) {
  ViewFixture f(Page::Algorithm);
  f.snapshot.algorithm.max_consecutive_faults = 1;
  f.draw();
  EXPECT_NE(f.text("SAFETY LOCKOUT: CLEAR (faults: 1)"), nullptr);
  // With one fault and no lock the row reads CLEAR and no unlock button is published. The button
  // appears only once safe_mode_locked is set.
  EXPECT_EQ(f.node("UNLOCK SAFE MODE"), nullptr);
  f.snapshot.algorithm.safe_mode_locked = true;
  f.snapshot.algorithm.max_consecutive_faults = 3;
  f.draw();
  EXPECT_NE(f.text("SAFETY LOCKOUT: ENGAGED (faults: 3)"), nullptr);
  f.click_node("UNLOCK SAFE MODE");
  ASSERT_EQ(f.actions.size(), 1u);
  EXPECT_NE(command<DaemonCommand::UnlockSafeMode>(f.actions[0]), nullptr);
}

TEST(AlgorithmView, FullSnapshotFillsTheBanditGridAndTiles) {
  ViewFixture f(Page::Algorithm);
  f.snapshot = test::full_snapshot();
  f.draw();
  // A grid cell passes whether it is painted as text or published as some node's value.
  for (const char* text : {"BUCKET", "BEST (-mV, %)", "VISITS", "EFF MHz", "THROT-FREE",
                           "GAIN vs STOCK", "GamingMixed", "(-45 mV, 92%)", "14", "4180", "99.4%",
                           "+4.80%", "--", "+5.40%", "240", "62%", "50%"}) {
    const bool painted = f.text(text) != nullptr;
    bool published = false;
    for (const AccessNode& n : f.access.nodes()) published |= n.value == text;
    EXPECT_TRUE(painted || published) << text;
  }
  const PaintOp* header = f.text("BUCKET");
  ASSERT_NE(header, nullptr);
  EXPECT_TRUE(header->style.strong);
  EXPECT_EQ(header->fill, opaque(f.config.palette.accent_primary));
  // The "--" cell is painted in the voltage offset colour, apart from the accent header.
  EXPECT_EQ(f.text("--")->fill, opaque(f.config.palette.voltage_offset_color));
  // Three rows: the grid's area shrinks below its 225 px maximum.
  EXPECT_LT(f.node("CONTEXTUAL EFFICIENCY BANDIT")->bounds.height(),
            f.node("ONLINE LEARNING CURVE")->bounds.height());
}

TEST(AlgorithmView, NeuralSwitchQueuesTheChangeThenTheCommandAndFlipsTheBadgeAtOnce) {
  ViewFixture f(Page::Algorithm);
  f.draw();
  const AccessNode* box = nullptr;
  for (const AccessNode& n : f.access.nodes()) {
    if (n.role == AccessRole::CheckBox) box = &n;
  }
  ASSERT_NE(box, nullptr);
  // The checkbox is found by role because it is the only CheckBox the page publishes; clicking its
  // centre toggles the predictor.
  f.click(box->bounds.center());
  // Frame by frame: the frame that queues the command already shows the new badge.
  bool checked = false;
  // Frames that queue nothing are skipped. The first frame that queues anything must hold exactly
  // the ConfigChanged, then the SetNeuralEnabled command, and already show the new badge.
  for (int i = 0; i < 8 && !checked; ++i) {
    const std::vector<UiAction> queued = f.one_frame();
    if (queued.empty()) continue;
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].kind(), UiAction::Kind::ConfigChanged);
    EXPECT_TRUE(
        queued[0].get_if<UiAction::ConfigChanged>()->config.algo.experimental_neural_enabled);
    ASSERT_NE(command<DaemonCommand::SetNeuralEnabled>(queued[1]), nullptr);
    EXPECT_TRUE(command<DaemonCommand::SetNeuralEnabled>(queued[1])->enabled);
    EXPECT_EQ(f.node(kNeuralTitle)->value, "ACTIVE (ADVISORY)");
    checked = true;
  }
  EXPECT_TRUE(checked);
}

// The predictor is off by default, and the reset button still queues its command.
TEST(AlgorithmView, ResetLearnedModelWorksWithThePredictorOff) {
  ViewFixture f(Page::Algorithm);
  f.draw();
  f.click_node("RESET LEARNED MODEL");
  ASSERT_EQ(f.actions.size(), 1u);
  EXPECT_NE(command<DaemonCommand::ResetLearnedModel>(f.actions[0]), nullptr);
}

}  // namespace
}  // namespace corvane
