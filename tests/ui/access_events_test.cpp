/*
 * Checks which accessibility events diff_snapshots raises between two snapshots built from a small
 * Frame description: nothing for a first or unchanged frame, and a fixed list of kinds for each
 * single change. snapshot_of turns a Frame into a tree of four focusable nodes plus an optional
 * live status text and an optional extra node, and diff compares two such trees.
 */
#include "ui/access/access_events.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Kind = AccessEvent::Kind;

constexpr AccessId kSlider = 11;
constexpr AccessId kButton = 12;
constexpr AccessId kRow = 13;
constexpr AccessId kCheck = 14;
constexpr AccessId kLive = 15;

// One frame's state; each field drives one node property, so each case changes a single field
// against a base Frame.
struct Frame {
  double slider = 100.0;
  // Zero matches none of the ids 11 to 15, so by default no node is focused.
  AccessId focused = 0;
  std::string announcement;
  LiveSetting live = LiveSetting::Polite;
  bool row_selected = false;
  bool checked = false;
  bool extra_node = false;
};

std::shared_ptr<const AccessSnapshot> snapshot_of(const Frame& f) {
  AccessTree t;
  AccessNode slider;
  slider.id = kSlider;
  slider.role = AccessRole::Slider;
  slider.label = "UI Scale (%)";
  slider.numeric_value = f.slider;
  // The value text truncates the number, so 125.0 reads as "125".
  slider.value = std::to_string(static_cast<int>(f.slider));
  AccessNode button;
  button.id = kButton;
  button.role = AccessRole::Button;
  button.label = "Close window";
  AccessNode row;
  row.id = kRow;
  row.role = AccessRole::Tab;
  row.label = "Undervolt & V/F";
  row.selected = f.row_selected;
  AccessNode check;
  check.id = kCheck;
  check.role = AccessRole::CheckBox;
  check.selected = f.checked;
  // All four nodes are focusable, and at most one is focused: the one whose id equals f.focused.
  for (AccessNode* n : {&slider, &button, &row, &check}) {
    n->focusable = true;
    n->focused = n->id == f.focused;
    t.add(*n);
  }
  // The live node exists only while there is announcement text, so adding or clearing the text
  // changes the tree's structure.
  if (!f.announcement.empty()) {
    AccessNode live;
    live.id = kLive;
    live.role = AccessRole::StatusText;
    live.value = f.announcement;
    live.live = f.live;
    t.add(live);
  }
  if (f.extra_node) {
    AccessNode extra;
    // Id 99 is outside the named ids and only an id is set; the node just makes the set of nodes
    // differ.
    extra.id = 99;
    t.add(extra);
  }
  // Every snapshot is made with the same further arguments, so any difference comes from the node
  // contents alone.
  return AccessSnapshot::make(t, 1.0f, 1);
}

// before keeps the first snapshot alive for the call, which takes it by pointer and the second
// snapshot by reference.
std::vector<AccessEvent> diff(const Frame& a, const Frame& b) {
  const auto before = snapshot_of(a);
  return diff_snapshots(before.get(), *snapshot_of(b));
}

TEST(AccessEvents, FirstFrameRaisesNothing) {
  EXPECT_TRUE(diff_snapshots(nullptr, *snapshot_of({})).empty());
}

TEST(AccessEvents, UnchangedFrameRaisesNothing) { EXPECT_TRUE(diff({}, {}).empty()); }

TEST(AccessEvents, WhatEachChangeRaises) {
  Frame base;
  // The base already holds the live node, so a change of its text raises ValueChanged and
  // LiveRegionChanged rather than StructureChanged.
  base.announcement = "CPU Cool";
  const struct {
    const char* name;
    Frame after;
    std::vector<AccessEvent> expected;
  } cases[] = {
      {"value change",
       [&] {
         Frame f = base;
         f.slider = 125.0;
         return f;
       }(),
       {{Kind::ValueChanged, kSlider, LiveSetting::Off},
        {Kind::RangeValueChanged, kSlider, LiveSetting::Off}}},
      {"focus move",
       [&] {
         Frame f = base;
         f.focused = kButton;
         return f;
       }(),
       {{Kind::FocusChanged, kButton, LiveSetting::Off}}},
      {"polite announcement",
       [&] {
         Frame f = base;
         f.announcement = "CPU Warm";
         return f;
       }(),
       {{Kind::ValueChanged, kLive, LiveSetting::Off},
        {Kind::LiveRegionChanged, kLive, LiveSetting::Polite}}},
      {"assertive announcement",
       [&] {
         Frame f = base;
         f.announcement = "GPU Throttling";
         f.live = LiveSetting::Assertive;
         return f;
       }(),
       {{Kind::ValueChanged, kLive, LiveSetting::Off},
        {Kind::LiveRegionChanged, kLive, LiveSetting::Assertive}}},
      {"page switch",
       [&] {
         Frame f = base;
         f.row_selected = true;
         return f;
       }(),
       {{Kind::SelectionChanged, kRow, LiveSetting::Off}}},
      {"check box",
       [&] {
         Frame f = base;
         f.checked = true;
         return f;
       }(),
       {{Kind::ToggleChanged, kCheck, LiveSetting::Off}}},
      {"new node",
       [&] {
         Frame f = base;
         f.extra_node = true;
         return f;
       }(),
       {{Kind::StructureChanged, 0, LiveSetting::Off}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(diff(base, c.after), c.expected);
  }
}

TEST(AccessEvents, LiveRegionAppearingWithTextIsAnnounced) {
  Frame after;
  after.announcement = "CPU Warm, active undervolt recommended";
  // A live node that appears together with its text raises StructureChanged and LiveRegionChanged,
  // but no ValueChanged, unlike a text change on a node already present.
  const std::vector<AccessEvent> expected{{Kind::StructureChanged, 0, LiveSetting::Off},
                                          {Kind::LiveRegionChanged, kLive, LiveSetting::Polite}};
  EXPECT_EQ(diff({}, after), expected);
}

TEST(AccessEvents, FocusLostRaisesNoFocusEvent) {
  Frame before;
  before.focused = kButton;
  // A move of focus to no node at all is not reported, unlike the move to kButton above.
  EXPECT_TRUE(diff(before, {}).empty());
}

}  // namespace
}  // namespace corvane
