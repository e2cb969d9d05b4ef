#pragma once
// The standard controls of the window (buttons, selectable buttons, sliders), drawn with
// the theme's per-state visuals that Dear ImGui's style has no place for (an outline per
// state, pressed text in the contrast colour, a filled rail before the slider's handle),
// each publishing its accessibility node. Labels are drawn as is, never formatted.

#include <cstdint>
#include <optional>
#include <string_view>

#include "config/limits.h"
#include "ui/geometry.h"
#include "ui/widgets/interaction.h"
#include "ui/paint/painter.h"
#include "ui/widgets/ui_context.h"

namespace corvane {

struct ButtonOptions {
  std::optional<bool> selected;  // a selectable button: drawn selected, node reports it
  std::string_view tooltip;      // shown while hovered
  // Overrides of the theme's visuals, in every state but pressed (the pressed state keeps
  // the theme's fill and contrast text, so a press is always seen).
  std::optional<TextStyle> font;  // default: proportional 12.5 pt
  std::optional<Rgba> text_color;
  std::optional<Rgba> fill;
  std::optional<Stroke> outline;
  AccessRole role = AccessRole::Button;  // Tab for the tabs of a tab row
  // What assistive technology reads when the drawn label says too little ("-5"); the
  // drawn label when empty. The id stays the drawn label's.
  std::string_view name;
  // The button is at least this large (a primary action drawn bigger than its label).
  Vec2 min_size{};
};

// The size a button with this label takes (label plus the theme's button padding, at
// least the options' minimum size).
Vec2 button_size(const UiContext& ui, std::string_view label, const ButtonOptions& options = {});

// A push button at the layout cursor; true when clicked (pointer or keyboard) this frame.
// Its id is the label's in the current id scope.
bool ui_button(const UiContext& ui, std::string_view label, const ButtonOptions& options = {});

// A slider's bounds and the step its value snaps to (0: continuous); its big step is unused.
using SliderRange = limits::SteppedRange<float>;

// A horizontal slider filling `rect` (already allocated by the caller) with `id`; the
// pointer drags it, Left/Right (or Down/Up) step it while it has keyboard focus. True
// when the value changed. The node's label is `label`, its value `value_text`. Inside a
// disabled scope neither pointer nor keys change it.
bool slider_in_rect(const UiContext& ui, const Rect& rect, ImGuiID id, float& value,
                    const SliderRange& range, std::string_view label, std::string_view value_text,
                    Interaction* state = nullptr);

// Publishes the last Dear ImGui item (a standard widget drawn by the caller) as a node.
void publish_last_item(const UiContext& ui, AccessRole role, std::string_view label,
                       std::string_view value = {});

// The theme's visuals for an element in this interaction state.
WidgetState widget_state(const Interaction& state);

}  // namespace corvane
