/*
 * Maps each accessibility role to a UI Automation control type, decides which control patterns a
 * node offers, and converts the pattern enum to and from UI Automation's pattern identifiers, so a
 * bridge can answer a client per node and translate the pattern id the client asks for.
 */
#include "ui/access/access_roles.h"

namespace corvane {

// Several roles share one control type: Group and Region both read as a group, and Meter,
// StatusText, Label and TableCell all read as text.
int uia_control_type(AccessRole role) {
  switch (role) {
    case AccessRole::Window: return uia_id::kWindow;
    case AccessRole::Pane: return uia_id::kPane;
    case AccessRole::Group: return uia_id::kGroup;
    case AccessRole::Button: return uia_id::kButton;
    case AccessRole::Tab: return uia_id::kTabItem;
    case AccessRole::CheckBox: return uia_id::kCheckBox;
    case AccessRole::Slider: return uia_id::kSlider;
    case AccessRole::TextField: return uia_id::kEdit;
    case AccessRole::Meter: return uia_id::kText;
    case AccessRole::Region: return uia_id::kGroup;
    case AccessRole::StatusText: return uia_id::kText;
    case AccessRole::Label: return uia_id::kText;
    case AccessRole::Table: return uia_id::kTable;
    case AccessRole::ProgressBar: return uia_id::kProgressBar;
    case AccessRole::TableHeader: return uia_id::kHeader;
    case AccessRole::ColumnHeader: return uia_id::kHeaderItem;
    case AccessRole::TableRow: return uia_id::kDataItem;
    case AccessRole::TableCell: return uia_id::kText;
  }
  // Reached only for a role value outside the enum; such a node reads as a plain group.
  return uia_id::kGroup;
}

bool value_settable(const AccessNode& node) {
  return node.enabled && (node.role == AccessRole::Slider || node.role == AccessRole::TextField);
}

bool supports_pattern(const AccessNode& node, AccessPattern pattern) {
  const AccessRole role = node.role;
  switch (pattern) {
    // Invoke needs a focusable node and leaves out the roles served by their own patterns and the
    // containers, so a focusable Pane or Window is not invokable.
    case AccessPattern::Invoke:
      return node.focusable && role != AccessRole::CheckBox && role != AccessRole::Slider &&
             role != AccessRole::TextField && role != AccessRole::Pane &&
             role != AccessRole::Window;
    case AccessPattern::Toggle: return role == AccessRole::CheckBox;
    case AccessPattern::RangeValue: return node.numeric_value.has_value();
    // A node of any role with a non-empty value text reads as Value, but value_settable limits
    // writes to enabled sliders and text fields.
    case AccessPattern::Value: return role == AccessRole::TextField || !node.value.empty();
    case AccessPattern::SelectionItem:
      return node.selected.has_value() && role != AccessRole::CheckBox;
  }
  return false;
}

int uia_pattern_id(AccessPattern pattern) {
  switch (pattern) {
    case AccessPattern::Invoke: return uia_id::kInvokePattern;
    case AccessPattern::Toggle: return uia_id::kTogglePattern;
    case AccessPattern::RangeValue: return uia_id::kRangeValuePattern;
    case AccessPattern::Value: return uia_id::kValuePattern;
    case AccessPattern::SelectionItem: return uia_id::kSelectionItemPattern;
  }
  return 0;
}

// Leaves `out` untouched when no pattern matches, so callers must check the result before reading
// it.
bool pattern_from_uia_id(int id, AccessPattern& out) {
  for (AccessPattern p : {AccessPattern::Invoke, AccessPattern::Toggle, AccessPattern::RangeValue,
                          AccessPattern::Value, AccessPattern::SelectionItem}) {
    if (uia_pattern_id(p) == id) {
      out = p;
      return true;
    }
  }
  return false;
}

}  // namespace corvane
