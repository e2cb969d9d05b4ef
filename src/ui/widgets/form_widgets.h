#pragma once
// The standard controls the views are built from, over Dear ImGui's widgets in the frame's
// look: labels in a given face and colour, check boxes, text fields on std::string, a
// slider with its value beside it, a progress bar, a colour-picker button and a
// selectable label. Each publishes its accessibility node and draws the window's focus
// ring. Texts are drawn as is, never formatted (outside texts may hold "%").
//
// Inside a disabled scope none of them changes its value, also when it kept the keyboard
// focus from before (Dear ImGui 1.86 would still let it take keys), and all are greyed by
// the style's disabled alpha.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "ui/geometry.h"
#include "ui/paint/color.h"
#include "ui/paint/painter.h"
#include "ui/widgets/standard_widgets.h"
#include "ui/widgets/ui_context.h"

namespace corvane {

// Dear ImGui's current font and text colour for the scope's lifetime (the standard
// widgets and labels drawn inside use them).
class TextScope {
 public:
  TextScope(const UiContext& ui, TextStyle style, Rgba color);
  ~TextScope();
  TextScope(const TextScope&) = delete;
  TextScope& operator=(const TextScope&) = delete;

 private:
  bool font_pushed_ = false;
};

// A text as one layout item at the cursor, in `style` and `color`, read by assistive
// technology as a text node. Long texts wrap at the right edge of the layout when `wrap`
// is set (strong texts never wrap). Returns the text's rectangle.
Rect label(const UiContext& ui, std::string_view text, TextStyle style, Rgba color,
           bool wrap = false);
// The same text drawn only: for a text that a node of its own already reads (a log row,
// a table cell).
Rect draw_label(const UiContext& ui, std::string_view text, TextStyle style, Rgba color,
                bool wrap = false);
// Publishes a text node for a text painted over `bounds` (one a widget painted itself).
// Its id is the text's in the current id scope, made unique within the frame.
void publish_text(const UiContext& ui, std::string_view text, const Rect& bounds);
// Paints a text anchored at `at` with `painter` and publishes it over the box it covers
// (a text a widget places itself: a chart's labels, the title bar's).
void paint_published_text(const UiContext& ui, const Painter& painter, Vec2 at, Anchor anchor,
                          std::string_view text, TextStyle style, Rgba color);
// Publishes a value painted over `bounds` (a tile's figure, a control's readout, a status
// segment) as a text node named by it, a child of `owner`, the node of its caption: a
// reader that reads names only speaks it there. Its id is `owner`'s `part`, so the node
// stays while the value changes and a client hears a new name, not a new node.
void publish_value_text(const UiContext& ui, AccessId owner, std::uint64_t part,
                        std::string_view text, const Rect& bounds);
// Publishes a status that is announced when it changes (a polite live region, over
// `bounds`): its node is named `name` and holds `text` as its value, and the text painted
// over `text_bounds` is its child, for clients that read names only.
void publish_live_status(const UiContext& ui, AccessId id, std::string_view name,
                         std::string_view text, const Rect& bounds, const Rect& text_bounds);
// A one-line label as high as a button and centred in that height, for rows that put a
// label beside buttons, fields or bars.
void frame_label(const UiContext& ui, std::string_view text, TextStyle style, Rgba color);
// The same label drawn only: for a label that names the control beside it (the control
// reads it; published again, it would be read twice). Returns the label's rectangle.
Rect draw_frame_label(const UiContext& ui, std::string_view text, TextStyle style, Rgba color);
// The width label() takes for a text on one line.
float label_width(const UiContext& ui, std::string_view text, TextStyle style);

// A check box with its label to the right; true when the user toggled it this frame.
bool checkbox(const UiContext& ui, std::string_view label, bool& value);
// The width a check box with this label takes.
float checkbox_width(const UiContext& ui, std::string_view label);

struct TextFieldOptions {
  std::string_view hint;  // shown in `text_muted` while the field is empty
  float width = 0.0f;     // 0: the full available width
  int min_lines = 3;      // multi-line fields: the height never drops below this
};

// A single-line text field with a `bg` interior; true when the text changed this frame.
// `label` names the field for assistive technology and its id; it is not drawn.
bool text_field(const UiContext& ui, std::string_view label, std::string& text,
                const TextFieldOptions& options = {});

// A multi-line text field whose height grows with its lines (at least `min_lines`).
bool text_field_multiline(const UiContext& ui, std::string_view label, std::string& text,
                          const TextFieldOptions& options = {});

// The width the value text of value_slider takes.
inline constexpr float kSliderValueWidth = 64.0f;

// A slider over the available width with its value text to the right (monospace 11 pt,
// `accent_secondary`). The value snaps to `range.step` counted from `range.min`. True
// when the user changed the value this frame.
// `state`, when given, receives the slider's interaction (held while dragged).
bool value_slider(const UiContext& ui, std::string_view label, float& value,
                  const SliderRange& range, std::string_view value_text,
                  Interaction* state = nullptr);

// A value_slider with its label on its left in the control label face, in a column
// `label_column` wide (at least the label's own width): sliders given the same column
// line up. Their widest label's width is label_column_width().
bool labelled_slider(const UiContext& ui, std::string_view label, float label_column, float& value,
                     const SliderRange& range, std::string_view value_text,
                     Interaction* state = nullptr);
float label_column_width(const UiContext& ui, std::initializer_list<std::string_view> labels);

// The fraction a progress bar shows: `value` within 0 to 1, and 0 when it is not a number
// or infinite.
float progress_fraction(float value);
// "{:.0f}%" of 100 x progress_fraction(value).
std::string progress_text(float value);

// A progress bar over the available width (or `width` when positive) showing
// progress_text(value) on it.
void progress_bar(const UiContext& ui, std::string_view label, float value, float width = 0.0f);

// A small swatch button that opens Dear ImGui's colour picker; true when the colour
// changed this frame.
bool color_picker_button(const UiContext& ui, std::string_view label, Rgb& color);

// A label that can be selected by a click (pointer or keyboard); true when clicked.
bool selectable_label(const UiContext& ui, std::string_view label, bool selected, TextStyle style,
                      Rgba color);

}  // namespace corvane
