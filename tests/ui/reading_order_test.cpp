// What the window shows, a screen reader reads: every text a whole frame draws (read back
// from its draw data) is the name of a published node (or the text a field holds, drawn in
// the field), so a reader that reads names only misses none; and the tree puts
// those nodes in the order the texts are seen, row by row.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "support/drawn_text.h"
#include "support/every_page.h"
#include "support/headless_window.h"
#include "support/reading_walk.h"
#include "ui/access/access_snapshot.h"

namespace corvane {
namespace {

using test::DrawnText;
using test::HeadlessWindow;
using test::trimmed;

// Tall enough that every page shows whole.
constexpr float kTallWindow = 2600.0f;

// Texts drawn but not read as drawn, each in one panel only, for a reason a reader would
// agree with. The rail's rows are named by what their page holds ("Telemetry & Overview")
// and carry their shortcut (Ctrl+1) as a property: the short page word and the caret hint
// beside it say the same for the eye.
struct Decorative {
  std::string_view text;
  std::string_view panel;
  std::string_view why;
};
constexpr std::string_view kRail = "corvane_nav_rail";
constexpr Decorative kDecorative[] = {
    {"HOME", kRail, "the row reads \"Telemetry & Overview\""},
    {"CONTROL", kRail, "the row reads \"Undervolt & V/F\""},
    {"ALGORITHM", kRail, "the row reads \"Adaptive Engine\""},
    {"APPEARANCE", kRail, "the row reads \"Theme & Pattern\""},
    {"SETTINGS", kRail, "the row reads \"System & Safety\""},
    {"^1", kRail, "the row's shortcut, Ctrl+1"},
    {"^2", kRail, "the row's shortcut, Ctrl+2"},
    {"^3", kRail, "the row's shortcut, Ctrl+3"},
    {"^4", kRail, "the row's shortcut, Ctrl+4"},
    {"^5", kRail, "the row's shortcut, Ctrl+5"},
};

bool contains(const Rect& r, Vec2 p);

bool is_decorative(std::string_view text, const DrawnText& drawn, const AccessSnapshot& tree) {
  for (const Decorative& d : kDecorative) {
    if (d.text != text) continue;
    const AccessNode* panel = tree.find(access_id_from_name(d.panel));
    if (panel && contains(panel->bounds, drawn.bounds.center())) return true;
  }
  return false;
}

// Within half a pixel of the rectangle.
bool contains(const Rect& r, Vec2 p) { return r.expand(0.5f).contains(p); }

float area(const Rect& r) { return std::max(r.width(), 0.0f) * std::max(r.height(), 0.0f); }

// A reader that reads names (as in browse mode) speaks a node's value only where the
// value is the text a field holds, drawn in the field. Every other drawn value (a tile's
// figure, a readout above or beside a control, a progress bar's figure, a status segment)
// must be read by a name.
bool speaks_value(const AccessNode& n, const DrawnText& drawn) {
  const float y = drawn.bounds.center().y;
  return n.role == AccessRole::TextField && n.bounds.min.y - 0.5f <= y &&
         y <= n.bounds.max.y + 0.5f;
}

struct Reader {
  std::shared_ptr<const AccessSnapshot> tree;
  std::unordered_map<AccessId, std::size_t> rank;  // depth-first reading position
  std::vector<AccessId> order;

  explicit Reader(const AccessTree& access)
      : tree(AccessSnapshot::make(access, 1.0f, 1)), order(test::reading_walk(*tree)) {
    for (std::size_t i = 0; i < order.size(); ++i) rank.emplace(order[i], i);
  }

  // The node that reads this text: its name or value equals it (or, failing that, holds
  // it), preferring the smallest node drawn around it. Two texts are read in other words:
  // a step button's "-5" is read in its name as "minus 5" (with the unit), and a text
  // field's hint, drawn while the field is empty, is its description.
  const AccessNode* reading(const DrawnText& drawn) const {
    if (const AccessNode* field = hinted_field(drawn)) return field;
    if (const AccessNode* step = step_button(drawn)) return step;
    return named(drawn);
  }

  const AccessNode* hinted_field(const DrawnText& drawn) const {
    const std::string_view text = trimmed(drawn.text);
    for (AccessId id : order) {
      const AccessNode& n = *tree->find(id);
      if (n.role == AccessRole::TextField && n.value.empty() && n.description == text &&
          contains(n.bounds, drawn.bounds.center()))
        return &n;
    }
    return nullptr;
  }

  const AccessNode* step_button(const DrawnText& drawn) const {
    const std::string_view text = trimmed(drawn.text);
    if (text.size() < 2 || (text[0] != '-' && text[0] != '+')) return nullptr;
    if (text.find_first_not_of("0123456789", 1) != std::string_view::npos) return nullptr;
    const std::string spoken =
        std::string(text[0] == '-' ? ", minus " : ", plus ") + std::string(text.substr(1)) + " ";
    for (AccessId id : order) {
      const AccessNode& n = *tree->find(id);
      if (n.role == AccessRole::Button && n.label.find(spoken) != std::string::npos &&
          contains(n.bounds, drawn.bounds.center()))
        return &n;
    }
    return nullptr;
  }

  const AccessNode* named(const DrawnText& drawn) const {
    const std::string_view text = trimmed(drawn.text);
    const Vec2 centre = drawn.bounds.center();
    for (const bool exact : {true, false}) {
      const AccessNode* best = nullptr;
      float best_score = 0.0f;
      for (AccessId id : order) {
        const AccessNode& n = *tree->find(id);
        const bool spoken_value = speaks_value(n, drawn);
        const bool named = exact ? (n.label == text || (spoken_value && n.value == text))
                                 : (n.label.find(text) != std::string::npos ||
                                    (spoken_value && n.value.find(text) != std::string::npos));
        if (!named) continue;
        // Inside: the smallest box wins; outside: the nearest, after every inside one.
        const bool inside = contains(n.bounds, centre);
        const float dx = std::max({n.bounds.min.x - centre.x, 0.0f, centre.x - n.bounds.max.x});
        const float dy = std::max({n.bounds.min.y - centre.y, 0.0f, centre.y - n.bounds.max.y});
        const float score = inside ? area(n.bounds) : 1e12f + dx * dx + dy * dy;
        if (!best || score < best_score) {
          best = &n;
          best_score = score;
        }
      }
      if (best) return best;
    }
    return nullptr;
  }

  std::vector<AccessId> path(AccessId id) const {
    std::vector<AccessId> up{id};
    while (const std::optional<AccessId> p = tree->parent(up.back())) {
      if (*p == 0) break;
      up.push_back(*p);
    }
    std::reverse(up.begin(), up.end());
    return up;
  }
};

// Why the tree's order of `a` before `b` contradicts what is seen, or empty. The two are
// compared where their branches part: the two siblings that hold them. Rows are read
// left to right and top to bottom inside a card; the page's cards themselves follow the
// router's columns, so between them only a shared row is checked.
std::string misordered(const Reader& r, AccessId a, AccessId b) {
  const std::vector<AccessId> pa = r.path(a);
  const std::vector<AccessId> pb = r.path(b);
  std::size_t i = 0;
  while (i < pa.size() && i < pb.size() && pa[i] == pb[i]) ++i;
  if (i == pa.size() || i == pb.size() || i == 0) return {};  // one holds the other; panels
  const AccessNode& sa = *r.tree->find(pa[i]);
  const AccessNode& sb = *r.tree->find(pb[i]);
  const Rect& ra = sa.bounds;
  const Rect& rb = sb.bounds;
  if (area(ra) <= 0.0f || area(rb) <= 0.0f) return {};
  const bool page_level = r.tree->find(pa[i - 1])->role == AccessRole::Pane;
  const float overlap = std::min(ra.max.y, rb.max.y) - std::max(ra.min.y, rb.min.y);
  const bool same_row = overlap >= 0.5f * std::min(ra.height(), rb.height());
  constexpr float kSlack = 1.0f;
  if (same_row) {
    if (rb.max.x <= ra.min.x + kSlack) return "'" + sb.label + "' is left of '" + sa.label + "'";
    return {};
  }
  if (!page_level && rb.max.y <= ra.min.y + kSlack)
    return "'" + sb.label + "' is above '" + sa.label + "'";
  return {};
}

std::string check_page(Page page) {
  HeadlessWindow window(kTallWindow);
  window.notice = "Preset ProArt Graphite applied";
  window.frame(page);
  const ImDrawData* data = window.frame(page);
  const std::vector<DrawnText> texts = test::drawn_texts(*data, *ImGui::GetIO().Fonts);
  const Reader reader(window.access());

  std::ostringstream faults;
  int shown = 0;
  std::vector<std::pair<const DrawnText*, const AccessNode*>> read;
  for (const DrawnText& drawn : texts) {
    const std::string_view text = trimmed(drawn.text);
    if (text.empty() || is_decorative(text, drawn, *reader.tree)) continue;
    const AccessNode* node = reader.reading(drawn);
    if (!node) {
      if (shown++ < 40) faults << "not published: \"" << text << "\"\n";
      continue;
    }
    read.emplace_back(&drawn, node);
  }
  // A page shows dozens of texts; fewer means the draw data was not read.
  if (read.size() < 40) faults << "only " << read.size() << " texts read back\n";
  // Every pair of texts, in the order the tree reads their nodes.
  std::sort(read.begin(), read.end(), [&](const auto& x, const auto& y) {
    return reader.rank.at(x.second->id) < reader.rank.at(y.second->id);
  });
  for (std::size_t i = 0; i < read.size(); ++i) {
    for (std::size_t j = i + 1; j < read.size(); ++j) {
      if (read[i].second == read[j].second) continue;
      const std::string why = misordered(reader, read[i].second->id, read[j].second->id);
      if (!why.empty() && shown++ < 40) {
        faults << "out of order: \"" << trimmed(read[i].first->text) << "\" is read before \""
               << trimmed(read[j].first->text) << "\" but " << why << "\n";
      }
    }
  }
  return faults.str();
}

// Texts that more nodes read than the page draws: a reader that reads names speaks them
// twice (a label that names the control beside it and is published again as a text of
// its own; a text that is both a node's description and its child). A description is
// spoken with its node's name, while reading and when a control takes the focus (a table
// cell's description is its column's header, left out); a table row is left out too (it
// reads its cells together).
std::string read_twice(Page page) {
  HeadlessWindow window(kTallWindow);
  window.frame(page);
  const ImDrawData* data = window.frame(page);
  std::unordered_map<std::string, std::size_t> drawn;
  for (const DrawnText& text : test::drawn_texts(*data, *ImGui::GetIO().Fonts)) {
    if (!trimmed(text.text).empty()) ++drawn[std::string(trimmed(text.text))];
  }
  std::unordered_map<std::string, std::size_t> named;
  for (const AccessNode& node : window.access().nodes()) {
    if (node.role == AccessRole::TableRow) continue;
    if (drawn.count(node.label) != 0) ++named[node.label];
    const bool cell = node.role == AccessRole::TableCell || node.role == AccessRole::ColumnHeader;
    if (!cell && drawn.count(node.description) != 0) ++named[node.description];
  }
  std::ostringstream faults;
  for (const auto& [text, count] : named) {
    if (count > drawn.at(text))
      faults << "\"" << text << "\" drawn " << drawn.at(text) << ", read " << count << "\n";
  }
  return faults.str();
}

// Nodes whose help text is also the name of one of their children (a tile's second line,
// read as its child text): a reader meets the child while reading and speaks the help
// text with the node's name, so it hears the text twice.
std::string help_text_read_twice(Page page) {
  HeadlessWindow window(kTallWindow);
  window.frame(page);
  window.frame(page);
  const AccessTree& tree = window.access();
  std::ostringstream faults;
  for (const AccessNode& node : tree.nodes()) {
    if (node.description.empty()) continue;
    for (const AccessNode* child : tree.children(node.id)) {
      if (child->label == node.description)
        faults << "\"" << node.label << "\" has \"" << node.description
               << "\" as help text and as a child's name\n";
    }
  }
  return faults.str();
}

// Names a reader speaks twice in a row: a node read right after another of the same name,
// such as a table row named as its only text or as the button it holds first, or a card's
// badge repeating the tile below it. The reader hears the name, then at once again.
std::string name_read_twice(Page page) {
  HeadlessWindow window(kTallWindow);
  window.frame(page);
  window.frame(page);
  const std::shared_ptr<const AccessSnapshot> tree = AccessSnapshot::make(window.access(), 1.0f, 1);
  std::ostringstream faults;
  const AccessNode* previous = nullptr;
  for (const AccessId id : test::reading_walk(*tree)) {
    const AccessNode& node = *tree->find(id);
    if (node.label.empty()) continue;
    if (previous && previous->label == node.label)
      faults << "\"" << node.label << "\" is read twice in a row\n";
    previous = &node;
  }
  return faults.str();
}

// Nodes that say their shortcut in words as well: a reader speaks a node's shortcut (its
// accelerator key) after its name and help text, so "(Ctrl+Shift+R)" at the end of the
// help text is heard twice.
std::string shortcut_read_twice(Page page) {
  HeadlessWindow window(kTallWindow);
  window.frame(page);
  window.frame(page);
  std::ostringstream faults;
  int with_shortcut = 0;
  for (const AccessNode& node : window.access().nodes()) {
    if (node.shortcut.empty()) continue;
    ++with_shortcut;
    for (const std::string* said : {&node.label, &node.description, &node.value}) {
      if (said->find(node.shortcut) != std::string::npos)
        faults << "\"" << node.label << "\" says " << node.shortcut << " in \"" << *said << "\"\n";
    }
  }
  // The rail's five rows and its reset button carry one.
  if (with_shortcut < 6) faults << "only " << with_shortcut << " nodes with a shortcut\n";
  return faults.str();
}

class ReadingOrder : public ::testing::TestWithParam<Page> {};

TEST_P(ReadingOrder, EveryDrawnTextIsPublishedInTheOrderItIsSeen) {
  EXPECT_EQ(check_page(GetParam()), "") << page_name(GetParam());
}

TEST_P(ReadingOrder, NoDrawnTextIsReadTwice) {
  EXPECT_EQ(read_twice(GetParam()), "") << page_name(GetParam());
}

TEST_P(ReadingOrder, NoHelpTextIsAlsoAChildText) {
  EXPECT_EQ(help_text_read_twice(GetParam()), "") << page_name(GetParam());
}

TEST_P(ReadingOrder, NoNameIsReadTwiceInARow) {
  EXPECT_EQ(name_read_twice(GetParam()), "") << page_name(GetParam());
}

TEST_P(ReadingOrder, NoShortcutIsReadTwice) {
  EXPECT_EQ(shortcut_read_twice(GetParam()), "") << page_name(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Pages, ReadingOrder, test::every_page(), test::page_test_name);

}  // namespace
}  // namespace corvane
