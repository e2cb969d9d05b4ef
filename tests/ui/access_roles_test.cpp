/*
 * Checks how accessibility roles map onto UI Automation: each role's control type id, which
 * patterns a node offers given its role and content, when its value can be set, and that pattern
 * ids convert to UIA ids and back. Each test is table-driven. On failure it reports the role as an
 * int, so the failing row can be found.
 */
#include "ui/access/access_roles.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(AccessRoles, ControlTypeOfEveryRole) {
  // The expected ids are not one per role. Meter, StatusText, Label and TableCell all expect
  // 50020, and Group and Region both expect 50026. So uia_control_type cannot be inverted to
  // recover a role.
  const struct {
    AccessRole role;
    int control_type;
  } cases[] = {
      {AccessRole::Window, 50032},
      {AccessRole::Pane, 50033},
      {AccessRole::Group, 50026},
      {AccessRole::Button, 50000},
      {AccessRole::Tab, 50019},
      {AccessRole::CheckBox, 50002},
      {AccessRole::Slider, 50015},
      {AccessRole::TextField, 50004},
      {AccessRole::Meter, 50020},
      {AccessRole::Region, 50026},
      {AccessRole::StatusText, 50020},
      {AccessRole::Label, 50020},
      {AccessRole::Table, 50036},
      {AccessRole::ProgressBar, 50012},
      // A table: its header row a header of header items, its rows data items of texts.
      {AccessRole::TableHeader, 50034},
      {AccessRole::ColumnHeader, 50035},
      {AccessRole::TableRow, 50029},
      {AccessRole::TableCell, 50020},
  };
  for (const auto& c : cases) {
    // Streams the role's underlying number so that a failed row names its role.
    EXPECT_EQ(uia_control_type(c.role), c.control_type) << static_cast<int>(c.role);
  }
}

// Only id, role and focusable are set; every other field keeps its default. Each case then differs
// only by what the test sets on it afterwards.
AccessNode node_of(AccessRole role, bool focusable) {
  AccessNode n;
  n.id = 7;
  n.role = role;
  n.focusable = focusable;
  return n;
}

TEST(AccessRoles, PatternsFollowRoleAndContent) {
  AccessNode button = node_of(AccessRole::Button, true);
  // SelectionItem follows either the Tab role or a set selected flag. rail_row is a Tab with
  // selected false and still expects it. The plain button lacks it, but preset, the same role with
  // selected true, gains it. checkbox has selected true yet expects Toggle instead.
  AccessNode rail_row = node_of(AccessRole::Tab, true);
  rail_row.selected = false;
  AccessNode preset = node_of(AccessRole::Button, true);
  preset.selected = true;
  AccessNode checkbox = node_of(AccessRole::CheckBox, true);
  checkbox.selected = true;
  // Slider and meter both carry a number and a display text and expect both RangeValue and Value.
  // Only the slider's value can be set, as the checks below show.
  AccessNode slider = node_of(AccessRole::Slider, true);
  slider.numeric_value = 100.0;
  slider.value = "100 %";
  AccessNode meter = node_of(AccessRole::Meter, false);
  meter.numeric_value = 64.0;
  meter.value = "64.0 C";
  AccessNode field = node_of(AccessRole::TextField, true);
  AccessNode pane = node_of(AccessRole::Pane, false);
  AccessNode tile = node_of(AccessRole::Group, true);

  using P = AccessPattern;
  // One row per node; the flags follow the order of the EXPECT_EQ lines below.
  const struct {
    const AccessNode* node;
    bool invoke, toggle, range, value, select;
  } cases[] = {
      {&button, true, false, false, false, false}, {&rail_row, true, false, false, false, true},
      {&preset, true, false, false, false, true},  {&checkbox, false, true, false, false, false},
      {&slider, false, false, true, true, false},  {&meter, false, false, true, true, false},
      {&field, false, false, false, true, false},  {&pane, false, false, false, false, false},
      {&tile, true, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.node->role));
    EXPECT_EQ(supports_pattern(*c.node, P::Invoke), c.invoke);
    EXPECT_EQ(supports_pattern(*c.node, P::Toggle), c.toggle);
    EXPECT_EQ(supports_pattern(*c.node, P::RangeValue), c.range);
    EXPECT_EQ(supports_pattern(*c.node, P::Value), c.value);
    EXPECT_EQ(supports_pattern(*c.node, P::SelectionItem), c.select);
  }
  // A settable value needs more than the Value pattern: the meter has it but is read-only.
  // Disabling the slider also turns settable off.
  EXPECT_TRUE(value_settable(slider));
  EXPECT_TRUE(value_settable(field));
  EXPECT_FALSE(value_settable(meter));
  slider.enabled = false;
  EXPECT_FALSE(value_settable(slider));
}

TEST(AccessRoles, PatternIdsRoundTrip) {
  for (AccessPattern p : {AccessPattern::Invoke, AccessPattern::Toggle, AccessPattern::RangeValue,
                          AccessPattern::Value, AccessPattern::SelectionItem}) {
    // back starts as Invoke, so for the other four patterns the check fails if the conversion
    // returns true without writing back.
    AccessPattern back = AccessPattern::Invoke;
    ASSERT_TRUE(pattern_from_uia_id(uia_pattern_id(p), back));
    EXPECT_EQ(back, p);
  }
  AccessPattern unused = AccessPattern::Invoke;
  // unused is only written to; the test checks just the false return.
  EXPECT_FALSE(pattern_from_uia_id(10004, unused));  // Scroll: not offered
}

}  // namespace
}  // namespace corvane
