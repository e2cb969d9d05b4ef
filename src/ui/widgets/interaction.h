#pragma once
// Allocation, interaction and layout over Dear ImGui's current window, for the custom-
// drawn elements: fixed-size rectangles that sense hover, clicks or drags and can take
// keyboard focus (Tab, arrows; Space or Enter activate), tooltips, extra space, narrowed
// content widths and equal columns.

#include <cstdint>
#include <functional>
#include <string_view>

#include <imgui.h>

#include "ui/geometry.h"

namespace corvane {

enum class Sense : std::uint8_t {
  Hover,         // hover only: no clicks, no focus
  Click,         // clicks and keyboard activation; takes focus
  ClickAndDrag,  // also drags
  PointerDrag,   // clicks and drags of the pointer only: no keyboard focus, no Tab stop
                 // (areas that move the window have nothing to offer a keyboard)
};

struct Interaction {
  ImGuiID id = 0;
  Rect rect;
  bool hovered = false;
  bool held = false;
  bool clicked = false;         // pointer click or keyboard activation, this frame
  bool double_clicked = false;  // primary button, this frame
  bool dragging = false;        // held with the pointer moved beyond the drag threshold
  bool has_focus = false;       // the window's keyboard focus is on this element
  bool focus_visible = false;   // has focus and the user navigates by keyboard
  bool disabled = false;        // inside a disabled scope: nothing above is reported
};

// Whether the layout cursor is inside a disabled scope (DisabledScope or Dear ImGui's
// BeginDisabled).
bool in_disabled_scope();

// Everything drawn in the scope's lifetime is greyed by the style's disabled alpha and
// takes no input from the pointer or the keyboard, also when it had keyboard focus
// before. Nested scopes stay disabled when any of them is.
class DisabledScope {
 public:
  explicit DisabledScope(bool disabled);
  ~DisabledScope();
  DisabledScope(const DisabledScope&) = delete;
  DisabledScope& operator=(const DisabledScope&) = delete;
};

// A scope of its own for the ids of the elements drawn in its lifetime (labels such as
// "+1" repeat from card to card).
class IdScope {
 public:
  explicit IdScope(std::string_view name);
  explicit IdScope(int index);
  ~IdScope();
  IdScope(const IdScope&) = delete;
  IdScope& operator=(const IdScope&) = delete;
};

// Call once per frame after NewFrame, before any element is drawn (the panels do): lets
// Tab move from one element to the next instead of restarting at the first, and keeps
// Dear ImGui's Ctrl+Tab window list hidden (Ctrl+Tab still switches panels).
void prepare_keyboard_tabbing();

// Moves the keyboard focus to the element `id` of the current window, drawn later in this
// frame (a button that replaces the one just pressed), and shows its focus ring as a Tab
// landing on it does: Dear ImGui lets Space and Enter press only a focused element whose
// ring shows. A window that just appeared keeps it instead of focusing its first element.
void take_keyboard_focus(ImGuiID id);

// Dear ImGui's id of a name in the current id scope.
ImGuiID widget_id(std::string_view name);

// A rectangle of `size` at the layout cursor; the cursor moves past it (and the item
// spacing). Nothing is registered.
Rect allocate_rect(Vec2 size);

// Registers `rect` as an interactive element with `id` and reports this frame's state.
// Inside a disabled scope the element is registered but reports no hover, click, drag or
// focus.
Interaction interact(const Rect& rect, ImGuiID id, Sense sense);

// The width left in the current layout at the cursor.
float available_width();
// Extra vertical space before the next element.
void add_space(float height);
// Scrolls the current window (and the scrolling windows around it) from the next frame on
// as little as it takes for `rect` to show whole, as far as it fits.
void scroll_into_view(const Rect& rect);
// A tooltip with this text while `show` is set (text drawn as is, never formatted).
void tooltip(bool show, std::string_view text);

// The current content rectangle's right edge, narrowed for the scope's lifetime. Lines
// still start where the current group started.
class ContentRightScope {
 public:
  explicit ContentRightScope(float right);
  ~ContentRightScope();
  ContentRightScope(const ContentRightScope&) = delete;
  ContentRightScope& operator=(const ContentRightScope&) = delete;

 private:
  float saved_content_ = 0.0f;
  float saved_work_ = 0.0f;
};

// `count` equal columns over the available width, the theme's horizontal item spacing
// between them; `column(i)` draws column i. The layout continues below the tallest.
void columns(int count, const std::function<void(int)>& column);

// `count` items in as many equal columns as fit at `min_width` each (all of them side by
// side when they fit, as columns() places them), further rows below, `row_gap` apart;
// `item(i)` draws item i under the id columns() gives it, so an item keeps its id (and
// the keyboard focus) when the layout changes with the window's width or the UI scale.
void fitting_columns(int count, float min_width, float row_gap,
                     const std::function<void(int)>& item);

// A vertical group at `origin` no wider than `right`; returns the group's rectangle.
Rect group_at(Vec2 origin, float right, const std::function<void()>& body);

// Dear ImGui's text drawn as is (the text is never a format string).
void text_unformatted(std::string_view text);

}  // namespace corvane
