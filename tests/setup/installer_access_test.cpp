// What the installer's window shows, a screen reader reads: every text a frame draws
// (read back from its draw data) is the name or the value of a node of the published
// tree, in the order the texts are seen; the check boxes carry their checked state, the
// buttons take the keyboard focus, and the result is a live region announced when it
// appears.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "setup/installation.h"
#include "support/drawn_text.h"
#include "support/installer_window.h"
#include "support/reading_walk.h"
#include "ui/access/access_events.h"
#include "ui/access/access_snapshot.h"
#include "ui/widgets/focus_ring.h"
#include "ui/virtual_keys.h"

namespace corvane::setup {
namespace {

using test::DrawnText;
using test::RecordingSetupSystem;
using test::trimmed;
using S = RecordingSetupSystem;
using InstallerAccess = test::InstallerWindowTest;

// The tree as a reader walks it: depth first, children in the published order.
struct Reading {
  std::shared_ptr<const AccessSnapshot> tree;
  std::vector<const AccessNode*> order;

  explicit Reading(std::shared_ptr<const AccessSnapshot> snapshot) : tree(std::move(snapshot)) {
    for (const AccessId id : test::reading_walk(*tree)) order.push_back(tree->find(id));
  }

  // Where the reader reads the text: the first node (in reading order) named by it, drawn
  // around it; a wrapped text's lines are parts of one node's name. A value alone is not
  // read where a reader reads names only (the result is also its region's child text).
  std::optional<std::size_t> position_of(const DrawnText& drawn) const {
    const std::string_view text = trimmed(drawn.text);
    for (const bool exact : {true, false}) {
      for (std::size_t i = 0; i < order.size(); ++i) {
        const AccessNode& n = *order[i];
        const bool named = exact ? n.label == text : n.label.find(text) != std::string::npos;
        if (named && n.bounds.expand(0.5f).contains(drawn.bounds.center())) return i;
      }
    }
    return std::nullopt;
  }
};

// Every drawn text is read, and a text read later is never seen above or to the left of
// one read earlier on its row.
std::string check_reading(const ImDrawData& data, std::shared_ptr<const AccessSnapshot> tree) {
  const std::vector<DrawnText> texts = test::drawn_texts(data, *ImGui::GetIO().Fonts);
  const Reading reading(std::move(tree));
  std::ostringstream faults;
  std::vector<std::pair<std::size_t, const DrawnText*>> read;
  for (const DrawnText& drawn : texts) {
    if (trimmed(drawn.text).empty()) continue;
    if (const std::optional<std::size_t> at = reading.position_of(drawn)) {
      read.emplace_back(*at, &drawn);
    } else {
      faults << "not published: \"" << drawn.text << "\"\n";
    }
  }
  if (read.size() < 5) faults << "only " << read.size() << " texts read back\n";
  std::stable_sort(read.begin(), read.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i + 1 < read.size(); ++i) {
    const Rect& a = read[i].second->bounds;
    const Rect& b = read[i + 1].second->bounds;
    const float overlap = std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
    const bool same_row = overlap >= 0.5f * std::min(a.height(), b.height());
    const bool misread = same_row ? b.max.x <= a.min.x + 1.0f : b.max.y <= a.min.y + 1.0f;
    if (misread) {
      faults << "out of order: \"" << read[i].second->text << "\" is read before \""
             << read[i + 1].second->text << "\"\n";
    }
  }
  return faults.str();
}

const AccessNode* node(const AccessSnapshot& tree, std::string_view label) {
  for (const AccessNode& n : tree.nodes()) {
    if (n.label == label) return &n;
  }
  return nullptr;
}

// The rectangles the program's focus ring was drawn around in the last frame.
std::vector<Rect> rings(const PaintRecorder& recorder) {
  std::vector<Rect> out;
  for (const PaintOp* op : recorder.of_kind(PaintOp::Kind::RectStroke)) {
    if (op->stroke.color == opaque(ThemePalette{}.focus_ring))
      out.push_back(op->requested_rect.expand(-kFocusRingGrowth));
  }
  return out;
}

std::string focused_label(const AccessSnapshot& tree) {
  return tree.focused() ? tree.focused()->label : std::string("(none)");
}

class InstallerReading : public test::InstallerWindowTest,
                         public ::testing::WithParamInterface<const char*> {
 protected:
  std::shared_ptr<const AccessSnapshot> tree() { return ui.context().access_hub().latest(); }
};

// Each page the window shows: the options, the success and error results of both modes.
TEST_P(InstallerReading, EveryDrawnTextIsReadInTheOrderItIsSeen) {
  const std::string_view page = GetParam();
  const bool uninstall = page.rfind("uninstall", 0) == 0;
  if (page == "uninstall done") {
    ASSERT_TRUE(run_install(system, S::kInstallDir, InstallOptions{}).succeeded());
  }
  if (page == "install error") system.reg.fail_set["DisplayName"] = 5;
  if (page == "install warning") system.fail_launch = true;
  open(uninstall);
  if (page != "install" && page != "uninstall")
    click(uninstall ? "UNINSTALL CORVANE" : "INSTALL CORVANE");
  ASSERT_NE(tree(), nullptr);
  EXPECT_EQ(check_reading(ui.draw_data(), tree()), "") << page;
}

INSTANTIATE_TEST_SUITE_P(Pages, InstallerReading,
                         ::testing::Values("install", "install done", "install error",
                                           "install warning", "uninstall", "uninstall done",
                                           "uninstall not installed"),
                         [](const auto& page_info) {
                           std::string name = page_info.param;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

TEST_F(InstallerAccess, ControlsHaveRolesStatesAndTheFocus) {
  open(false);
  const auto tree = ui.context().access_hub().latest();
  ASSERT_NE(tree, nullptr);
  for (const char* option : {"Add Start Menu shortcut", "Add Desktop shortcut",
                             "Start minimized in system tray when Windows boots",
                             "Launch Corvane immediately after install"}) {
    const AccessNode* n = node(*tree, option);
    ASSERT_NE(n, nullptr) << option;
    EXPECT_EQ(n->role, AccessRole::CheckBox) << option;
    EXPECT_EQ(n->selected, std::optional<bool>(true)) << option;
    EXPECT_TRUE(n->focusable) << option;
  }
  for (const char* button : {"INSTALL CORVANE", "Cancel"}) {
    const AccessNode* n = node(*tree, button);
    ASSERT_NE(n, nullptr) << button;
    EXPECT_EQ(n->role, AccessRole::Button) << button;
    EXPECT_TRUE(n->focusable) << button;
    EXPECT_TRUE(n->bounds.has_area()) << button;
  }
  // The window opens with the action button focused, as a dialog's default button.
  EXPECT_EQ(focused_label(*tree), "INSTALL CORVANE");
  const AccessNode* folder = node(*tree, S::kInstallDir);
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->role, AccessRole::Label);

  click("Add Desktop shortcut");
  const auto after = ui.context().access_hub().latest();
  EXPECT_EQ(node(*after, "Add Desktop shortcut")->selected, std::optional<bool>(false));
  EXPECT_EQ(node(*after, "Add Start Menu shortcut")->selected, std::optional<bool>(true));
  const std::vector<AccessEvent> events = diff_snapshots(tree.get(), *after);
  const AccessId desktop = node(*after, "Add Desktop shortcut")->id;
  EXPECT_NE(std::find(events.begin(), events.end(),
                      AccessEvent{AccessEvent::Kind::ToggleChanged, desktop, LiveSetting::Off}),
            events.end());
}

TEST_F(InstallerAccess, UninstallWindowReadsItsChoiceUnchecked) {
  open(true);
  const auto tree = ui.context().access_hub().latest();
  const AccessNode* choice =
      node(*tree, "Also delete saved logs and watchdog snapshots in install folder");
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->role, AccessRole::CheckBox);
  EXPECT_EQ(choice->selected, std::optional<bool>(false));
  EXPECT_EQ(focused_label(*tree), "UNINSTALL CORVANE");
  EXPECT_EQ(node(*tree, "Add Desktop shortcut"), nullptr);
}

// The keyboard alone: Tab walks the controls in reading order, wrapping; Space presses.
TEST_F(InstallerAccess, TabWalksTheControlsAndSpacePresses) {
  open(false);
  std::vector<std::string> visited;
  for (int i = 0; i < 3; ++i) {
    tap(vk::tab);
    visited.push_back(focused_label(*ui.context().access_hub().latest()));
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"Cancel", "Add Start Menu shortcut",
                                               "Add Desktop shortcut"}));
  tap(vk::space);
  EXPECT_FALSE(app().options().desktop);
  EXPECT_FALSE(closed);
}

// The result is announced when it appears, and the button that replaces the pressed one
// takes the focus; RETRY gives it back to the action button.
TEST_F(InstallerAccess, ResultIsAnnouncedAndTakesTheFocus) {
  system.reg.fail_set["DisplayName"] = 5;
  open(false);
  const auto before = ui.context().access_hub().latest();
  tap(vk::space);  // the focused action button
  ASSERT_TRUE(app().status().has_value());
  const auto after = ui.context().access_hub().latest();
  const AccessNode* result = node(*after, "Result");
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->role, AccessRole::StatusText);
  EXPECT_EQ(result->value, "Error: RegSetValueExW(DisplayName) error 5");
  EXPECT_EQ(result->live, LiveSetting::Polite);
  // Clients that read names only find the text as the result's child.
  ASSERT_EQ(after->children(result->id).size(), 1u);
  EXPECT_EQ(after->find(after->children(result->id)[0])->label, result->value);

  const std::vector<AccessEvent> events = diff_snapshots(before.get(), *after);
  EXPECT_NE(
      std::find(events.begin(), events.end(),
                AccessEvent{AccessEvent::Kind::LiveRegionChanged, result->id, LiveSetting::Polite}),
      events.end());
  EXPECT_EQ(focused_label(*after), "RETRY");
  // The program's ring marks it, as on every focused element.
  EXPECT_EQ(rings(recorder), std::vector<Rect>{app().control("RETRY")->rect});

  tap(vk::space);
  EXPECT_FALSE(app().status().has_value());
  const auto options = ui.context().access_hub().latest();
  EXPECT_EQ(node(*options, "Result"), nullptr);
  EXPECT_EQ(focused_label(*options), "INSTALL CORVANE");

  system.reg.fail_set.clear();
  tap(vk::space);
  ASSERT_TRUE(app().status().has_value());
  ASSERT_TRUE(app().status()->succeeded());
  const auto done = ui.context().access_hub().latest();
  EXPECT_EQ(node(*done, "Result")->value,
            "Installed Corvane v0.1.0 cleanly to /home/u/AppData/Local/Corvane");
  EXPECT_EQ(focused_label(*done), "CLOSE");
  EXPECT_EQ(rings(recorder), std::vector<Rect>{app().control("CLOSE")->rect});
}

// A warning keeps the focus on CLOSE, the first button of its row; Tab reaches RETRY.
TEST_F(InstallerAccess, WarningFocusesCloseThenTabReachesRetry) {
  system.fail_launch = true;
  open(false);
  tap(vk::space);
  ASSERT_TRUE(app().status().has_value());
  const auto shown = ui.context().access_hub().latest();
  const AccessNode* result = node(*shown, "Result");
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->value.rfind("Warning: Installed Corvane v0.1.0 to ", 0), 0u) << result->value;
  EXPECT_EQ(result->live, LiveSetting::Polite);
  EXPECT_EQ(focused_label(*shown), "CLOSE");
  EXPECT_EQ(rings(recorder), std::vector<Rect>{app().control("CLOSE")->rect});
  tap(vk::tab);
  EXPECT_EQ(focused_label(*ui.context().access_hub().latest()), "RETRY");
  EXPECT_EQ(rings(recorder), std::vector<Rect>{app().control("RETRY")->rect});
}

}  // namespace
}  // namespace corvane::setup
