// The views publish what they draw as a reader needs it: tables as tables, log rows by
// their whole entry, with ids of their own and offscreen once scrolled away.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/full_snapshot.h"
#include "support/view_fixture.h"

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

}  // namespace
}  // namespace corvane
