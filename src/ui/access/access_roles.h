#pragma once
// How the window's accessibility roles read to UI Automation: the control type of each
// role and the control patterns a node offers. The numbers are UI Automation's public
// identifiers (kept here, not in the Windows code, so the table is tested natively).

#include <cstdint>

#include "ui/access/accessibility_tree.h"

namespace corvane {

namespace uia_id {
// Control types.
inline constexpr int kButton = 50000;
inline constexpr int kCheckBox = 50002;
inline constexpr int kEdit = 50004;
inline constexpr int kProgressBar = 50012;
inline constexpr int kSlider = 50015;
inline constexpr int kTabItem = 50019;
inline constexpr int kText = 50020;
inline constexpr int kGroup = 50026;
inline constexpr int kDataItem = 50029;
inline constexpr int kWindow = 50032;
inline constexpr int kPane = 50033;
inline constexpr int kHeader = 50034;
inline constexpr int kHeaderItem = 50035;
inline constexpr int kTable = 50036;
// Patterns.
inline constexpr int kInvokePattern = 10000;
inline constexpr int kValuePattern = 10002;
inline constexpr int kRangeValuePattern = 10003;
inline constexpr int kSelectionItemPattern = 10010;
inline constexpr int kTogglePattern = 10015;
}  // namespace uia_id

// The control type of a node: buttons, check boxes, sliders, text fields (edit), tabs for
// the rail (tab items), progress bars, groups for cards and charts, panes for panels, text
// for meters, tiles, status lines and labels; a table's header row is a header of header
// items, its rows data items holding text cells.
int uia_control_type(AccessRole role);

enum class AccessPattern : std::uint8_t { Invoke, Toggle, RangeValue, Value, SelectionItem };

// Whether the node offers the pattern:
// - Invoke: every focusable element that is not a check box, slider or text field
//   (buttons, rail rows, clickable tiles);
// - Toggle: check boxes (their selected state is the checked state);
// - RangeValue: nodes with a numeric value (sliders and steppers settable, meters and
//   progress bars read-only);
// - Value: text fields (settable) and every node with a value text (read-only);
// - SelectionItem: nodes with a selected state that are not check boxes (rail rows,
//   tabs, presets).
bool supports_pattern(const AccessNode& node, AccessPattern pattern);

// Whether a client may change the node's value through RangeValue or Value.
bool value_settable(const AccessNode& node);

// The pattern's UI Automation identifier, and the pattern of an identifier (none for
// other patterns).
int uia_pattern_id(AccessPattern pattern);
bool pattern_from_uia_id(int id, AccessPattern& out);

}  // namespace corvane
