// The views publish what they draw as a reader needs it: tables as tables, log rows and
// graph rows with ids that follow their entry, offscreen once scrolled away; drawn values
// read by name under their caption; outcomes announced.

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "support/full_snapshot.h"
#include "support/headless_window.h"
#include "support/view_fixture.h"
#include "ui/access/access_events.h"
#include "ui/access/access_snapshot.h"

namespace corvane {
namespace {

using test::ViewFixture;

std::vector<const AccessNode*> children_of(const ViewFixture& f, const AccessNode& parent) {
  return f.access.children(parent.id);
}

struct TableCase {
  Page page;
  const char* table;
  std::vector<std::string> headers;
  std::size_t rows;
};

TEST(AccessPublishing, TablesHaveAHeaderRowAndARowOfCellsPerEntry) {
  const TableCase cases[] = {
      {Page::Appearance, "WCAG contrast audit", {"PAIR", "RATIO", "REQ", "GRADE"}, 9},
      {Page::Algorithm,
       "Contextual efficiency bandit",
       {"BUCKET", "BEST (-mV, %)", "VISITS", "EFF MHz", "THROT-FREE", "GAIN vs STOCK"},
       3},
  };
  for (const TableCase& c : cases) {
    ViewFixture f(c.page);
    f.snapshot = test::full_snapshot();
    f.draw();
    const AccessNode* table = f.node(c.table);
    ASSERT_NE(table, nullptr) << c.table;
    EXPECT_EQ(table->role, AccessRole::Table);
    EXPECT_EQ(table->value, std::to_string(c.rows) + " rows");
    const std::vector<const AccessNode*> rows = children_of(f, *table);
    ASSERT_EQ(rows.size(), c.rows + 1) << c.table;
    EXPECT_EQ(rows[0]->role, AccessRole::TableHeader);
    std::vector<std::string> headers;
    for (const AccessNode* h : children_of(f, *rows[0])) {
      EXPECT_EQ(h->role, AccessRole::ColumnHeader);
      headers.push_back(h->label);
    }
    EXPECT_EQ(headers, c.headers) << c.table;
    for (std::size_t r = 1; r < rows.size(); ++r) {
      EXPECT_EQ(rows[r]->role, AccessRole::TableRow);
      const std::vector<const AccessNode*> cells = children_of(f, *rows[r]);
      ASSERT_EQ(cells.size(), c.headers.size()) << c.table << " row " << r;
      // The row reads its cells, each after its column's header but the first.
      std::string want = cells[0]->label;
      for (std::size_t k = 0; k < cells.size(); ++k) {
        EXPECT_EQ(cells[k]->role, AccessRole::TableCell);
        EXPECT_EQ(cells[k]->description, c.headers[k]);
        EXPECT_TRUE(rows[r]->bounds.min.x <= cells[k]->bounds.min.x &&
                    cells[k]->bounds.max.x <= rows[r]->bounds.max.x + 0.5f);
        if (k > 0) want += ", " + c.headers[k] + " " + cells[k]->label;
      }
      EXPECT_EQ(rows[r]->label, want);
      EXPECT_GT(rows[r]->bounds.min.y, rows[r - 1]->bounds.min.y);
    }
  }
}

TEST(AccessPublishing, ContrastAuditRowsReadPairRatioAndGrade) {
  ViewFixture f(Page::Appearance);
  f.draw();
  const AccessNode* table = f.node("WCAG contrast audit");
  ASSERT_NE(table, nullptr);
  bool found = false;
  for (const AccessNode* row : children_of(f, *table)) {
    if (row->label.rfind("CPU Channel / Surface, RATIO ", 0) == 0) {
      found = true;
      EXPECT_NE(row->label.find(":1, REQ "), std::string::npos) << row->label;
      EXPECT_NE(row->label.find(", GRADE A"), std::string::npos) << row->label;
    }
  }
  EXPECT_TRUE(found);
}

TEST(AccessPublishing, DiagnosticsAndGraphTablesArePublishedAsTables) {
  ViewFixture settings(Page::Settings);
  settings.snapshot = test::full_snapshot();
  settings.draw();
  const AccessNode* diagnostics = settings.node("Hardware and elevation diagnostics");
  ASSERT_NE(diagnostics, nullptr);
  EXPECT_EQ(diagnostics->role, AccessRole::Table);
  EXPECT_EQ(children_of(settings, *diagnostics).size(), 5u);

  ViewFixture home(Page::Home);
  home.snapshot = test::full_snapshot();
  home.view_state.home_table_view = true;
  home.draw();
  const AccessNode* graph = home.node("TEMP (°C) table");
  ASSERT_NE(graph, nullptr);
  const std::vector<const AccessNode*> rows = children_of(home, *graph);
  ASSERT_EQ(rows.size(), 25u);  // headers and the newest 24 samples
  EXPECT_EQ(children_of(home, *rows[0]).size(), 5u);
  EXPECT_EQ(rows[1]->label.rfind(children_of(home, *rows[1])[0]->label + ", CPU °C / MHz ", 0), 0u)
      << rows[1]->label;
  // The table's area shows its first rows; the rest are there but scrolled away.
  EXPECT_FALSE(rows[1]->offscreen);
  EXPECT_TRUE(rows.back()->offscreen);
  EXPECT_TRUE(children_of(home, *rows.back())[0]->offscreen);
}

std::vector<const AccessNode*> log_rows(const ViewFixture& f) {
  const AccessNode* card = f.node("WATCHDOG & SAFETY AUDIT LOG");
  std::vector<const AccessNode*> rows;
  if (!card) return rows;
  for (const AccessNode* n : f.access.children(card->id)) {
    if (n->label.find(" [") != std::string::npos) rows.push_back(n);
  }
  return rows;
}

TEST(AccessPublishing, LogRowsReadTheWholeEntryKeepTheirIdsAndGoOffscreen) {
  ViewFixture f(Page::Home);
  f.snapshot = test::full_snapshot();
  f.draw();
  std::vector<const AccessNode*> rows = log_rows(f);
  ASSERT_EQ(rows.size(), 20u);
  const EventLogEntry& newest = f.snapshot.events.front();
  EXPECT_EQ(rows[0]->label, newest.time + " [" + newest.category + "] " + newest.message);
  // The log's area shows its first rows only.
  EXPECT_FALSE(rows[0]->offscreen);
  EXPECT_TRUE(rows.back()->offscreen);
  std::size_t shown = 0;
  for (const AccessNode* r : rows) shown += r->offscreen ? 0 : 1;
  EXPECT_GT(shown, 1u);
  EXPECT_LT(shown, 20u);

  // A new event pushes every row down one place; each keeps the id of its entry.
  const AccessId first_id = rows[0]->id;
  const AccessId second_id = rows[1]->id;
  test::advance_one_second(f.snapshot);
  f.draw();
  rows = log_rows(f);
  ASSERT_EQ(rows.size(), 20u);
  EXPECT_EQ(rows[1]->id, first_id);
  EXPECT_EQ(rows[2]->id, second_id);
  EXPECT_NE(rows[0]->id, first_id);
}

TEST(AccessPublishing, EqualEntriesGetIdsOfTheirOwn) {
  ViewFixture f(Page::Home);
  const EventLogEntry twin{"12:00:00", "WATCHDOG", "same words", false};
  f.snapshot.events = {twin, twin, twin};
  f.draw();
  const std::vector<const AccessNode*> rows = log_rows(f);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_NE(rows[0]->id, rows[1]->id);
  EXPECT_NE(rows[1]->id, rows[2]->id);
  EXPECT_NE(rows[0]->id, rows[2]->id);
}

TEST(AccessPublishing, CardBadgesAreReadRightAfterTheTitle) {
  ViewFixture f(Page::Control);
  f.draw();
  const AccessNode* card = f.node("MANUAL OVERRIDE TARGETS");
  ASSERT_NE(card, nullptr);
  const std::vector<const AccessNode*> kids = children_of(f, *card);
  ASSERT_FALSE(kids.empty());
  EXPECT_EQ(kids[0]->label, "STANDBY");
  EXPECT_EQ(kids[0]->role, AccessRole::Label);
  EXPECT_LT(kids[0]->bounds.max.y, kids.size() > 1 ? kids[1]->bounds.min.y : 1e9f);
}

TEST(AccessPublishing, PolicyTilesAreReadRowByRow) {
  ViewFixture f(Page::Home);
  f.draw();
  const AccessNode* card = f.node("QUICK AUTOPILOT POLICY");
  ASSERT_NE(card, nullptr);
  std::vector<std::string> tiles;
  for (const AccessNode* n : children_of(f, *card)) {
    if (n->role == AccessRole::Button) tiles.push_back(n->label);
  }
  EXPECT_EQ(tiles, (std::vector<std::string>{"AUTO ADAPTIVE", "CONSERVATIVE", "MAX COOLING",
                                             "MANUAL OVERRIDE"}));
}

std::vector<const AccessNode*> graph_rows(const ViewFixture& f) {
  const AccessNode* table = f.node("TEMP (°C) table");
  std::vector<const AccessNode*> rows;
  if (!table) return rows;
  rows = f.access.children(table->id);
  if (!rows.empty()) rows.erase(rows.begin());  // the header row
  return rows;
}

TEST(AccessPublishing, GraphTableRowsKeepTheIdsOfTheirSamples) {
  ViewFixture f(Page::Home);
  f.snapshot = test::full_snapshot();
  f.view_state.home_table_view = true;
  f.draw();
  std::vector<const AccessNode*> rows = graph_rows(f);
  ASSERT_EQ(rows.size(), 24u);
  const AccessId newest = rows[0]->id;
  const AccessId second = rows[1]->id;
  const std::string time = f.access.children(rows[0]->id).at(0)->label;
  const AccessId time_cell = f.access.children(rows[0]->id).at(0)->id;

  // A new sample pushes every row down one place; each keeps the id of its sample, and
  // so do its cells.
  test::advance_one_second(f.snapshot);
  f.draw();
  rows = graph_rows(f);
  ASSERT_EQ(rows.size(), 24u);
  EXPECT_EQ(rows[1]->id, newest);
  EXPECT_EQ(rows[2]->id, second);
  EXPECT_NE(rows[0]->id, newest);
  EXPECT_EQ(f.access.children(rows[1]->id).at(0)->label, time);
  EXPECT_EQ(f.access.children(rows[1]->id).at(0)->id, time_cell);
}

// The labels of a node's children, joined as the node's value joins what it reads.
std::string child_labels(const AccessTree& tree, const AccessNode& node, std::string_view sep) {
  std::string out;
  for (const AccessNode* child : tree.children(node.id)) {
    if (!out.empty()) out += sep;
    out += child->label;
  }
  return out;
}

std::vector<AccessId> child_ids(const AccessTree& tree, const AccessNode& node) {
  std::vector<AccessId> out;
  for (const AccessNode* child : tree.children(node.id)) out.push_back(child->id);
  return out;
}

// A value drawn under a caption (a tile's figure, a stepper's readout, a status segment,
// a hardware line) or on or beside a control (a progress bar's figure, a slider's
// readout) is the name of a text under the caption's or the control's node, so a reader
// that reads names speaks it; that node keeps it as its value too. The text keeps its id
// while the value changes: a client hears a new name, not a new node.
TEST(AccessPublishing, DrawnValuesAreReadByNameUnderTheirCaption) {
  struct Case {
    Page page;
    std::string_view caption;
    std::string_view separator;  // how the caption's value joins several texts
  };
  const Case cases[] = {
      {Page::Home, "THROTTLE-FREE STABILITY", ""},
      {Page::Home, "ACTIVE THERMAL STAGE", ""},
      {Page::Home, "Status", "; "},
      {Page::Home, "Hardware status", "; "},
      {Page::Algorithm, "CPU LEAD TEMP / dT/dt", ""},
      {Page::Control, "CPU Safe Undervolt Floor (-150..=0 mV)", ""},
      // The figure drawn on a progress bar and the readout beside a slider.
      {Page::Algorithm, "CPU Probe Validation:", ""},
      {Page::Algorithm, "GPU Probe Validation:", ""},
      {Page::Appearance, "Angle (°)", ""},
      {Page::Appearance, "Spacing (px)", ""},
      {Page::Appearance, "Stroke (px)", ""},
      {Page::Appearance, "Opacity (%)", ""},
      {Page::Appearance, "UI Scale (%)", ""},
      {Page::Settings, "Polling interval (ms)", ""},
      {Page::Settings, "Boot grace delay (s)", ""},
  };
  for (const Case& c : cases) {
    test::HeadlessWindow window(2600.0f);
    window.frame(c.page);
    window.frame(c.page);
    const AccessNode* node = window.access().find_by_label(c.caption);
    ASSERT_NE(node, nullptr) << c.caption;
    const std::vector<AccessId> ids = child_ids(window.access(), *node);
    ASSERT_FALSE(ids.empty()) << c.caption;
    std::string read = child_labels(window.access(), *node, c.separator);
    if (c.separator.empty()) {
      // A control reads its buttons and slider too: its readout comes first.
      read = window.access().children(node->id).front()->label;
    }
    EXPECT_EQ(read, node->value) << c.caption;
    EXPECT_EQ(window.access().children(node->id).front()->role, AccessRole::Label) << c.caption;

    const std::string before = node->value;
    test::advance_one_second(window.status());
    window.frame(c.page);
    node = window.access().find_by_label(c.caption);
    ASSERT_NE(node, nullptr) << c.caption;
    EXPECT_EQ(child_ids(window.access(), *node), ids) << c.caption;
    if (c.caption == "Status") {
      // The time segment moved on, in the same node.
      EXPECT_NE(node->value, before);
      EXPECT_EQ(child_labels(window.access(), *node, "; "), node->value);
    }
  }
}

// Scrolls the central panel's page down by `y` (as the wheel would); applies from the
// next frame.
void scroll_page(float y) {
  for (ImGuiWindow* w : GImGui->Windows) {
    if (w->Active &&
        std::string_view(w->Name).find("corvane_central_scroll") != std::string_view::npos)
      ImGui::SetScrollY(w, y);
  }
}

TEST(AccessPublishing, ColourTokenRowsAreOffscreenByTheirOwnBounds) {
  test::HeadlessWindow window;  // 740 high: the page scrolls
  window.frame(Page::Appearance);
  window.frame(Page::Appearance);
  scroll_page(650.0f);
  window.frame(Page::Appearance);
  window.frame(Page::Appearance);
  const auto tree = AccessSnapshot::make(window.access(), 1.0f, 1);
  const AccessNode* table = window.access().find_by_label("Colour tokens");
  ASSERT_NE(table, nullptr);
  std::size_t on = 0;
  std::size_t off = 0;
  for (AccessId row_id : tree->children(table->id)) {
    const AccessNode& row = *tree->find(row_id);
    ASSERT_TRUE(row.bounds.has_area()) << row.label;
    bool child_shown = false;
    for (AccessId child_id : tree->children(row_id)) {
      const AccessNode& child = *tree->find(child_id);
      child_shown |= !child.offscreen;
      EXPECT_TRUE(row.bounds.expand(0.5f).contains(child.bounds.center())) << child.label;
    }
    // A row is on screen exactly when something of it is.
    EXPECT_EQ(row.offscreen, !child_shown) << row.label;
    (row.offscreen ? off : on) += 1;
  }
  // The scroll left rows on both sides of the view's top edge.
  EXPECT_GT(on, 3u);
  EXPECT_GT(off, 3u);
}

TEST(AccessPublishing, ThemeImportAndExportOutcomesAreAnnounced) {
  ViewFixture f(Page::Appearance);
  f.draw();
  std::uint64_t frame = 0;
  auto before = AccessSnapshot::make(f.access, 1.0f, ++frame);
  // Each click is announced, also a second one in the same words.
  const std::string bad = "Invalid JSON: EOF while parsing an object at line 1 column 2";
  struct Step {
    std::string_view button;
    std::string said;
  } steps[] = {{"IMPORT THEME JSON", bad},
               {"IMPORT THEME JSON", bad},
               {"EXPORT THEME JSON", "Exported active 20-token palette to JSON below."},
               {"IMPORT THEME JSON", "Imported custom 20-token palette."}};
  f.view_state.theme_json_text = "{";
  for (const Step& step : steps) {
    f.click_button(step.button);
    const auto after = AccessSnapshot::make(f.access, 1.0f, ++frame);
    std::vector<std::string> announced;
    for (const AccessEvent& e : diff_snapshots(before.get(), *after)) {
      if (e.kind != AccessEvent::Kind::LiveRegionChanged) continue;
      EXPECT_EQ(e.live, LiveSetting::Polite);
      const AccessNode* region = after->find(e.id);
      announced.push_back(region->value);
      // The outcome is read by name too, as the region's child.
      ASSERT_EQ(after->children(e.id).size(), 1u);
      EXPECT_EQ(after->find(after->children(e.id)[0])->label, step.said);
    }
    EXPECT_EQ(announced, std::vector<std::string>{step.said}) << step.button;
    before = after;
  }
}

}  // namespace
}  // namespace corvane
