/*
 * Looks up a theme preset by name and draws one row for it. The row holds a selectable button
 * labelled with the preset's name and, on the same line, the preset's description in muted detail
 * text across the remaining width. The description is also published as text with its own bounds.
 * A click copies the preset's palette and name into `working` and passes it with `actions` to
 * apply_config_edit. An unknown name draws nothing and returns false.
 */
#include "ui/widgets/preset_buttons.h"

#include <imgui.h>

#include <string>

#include "ui/actions/config_edit.h"
#include "ui/theme/theme_presets.h"
#include "ui/theme/type_scale.h"
#include "ui/widgets/form_widgets.h"
#include "ui/widgets/interaction.h"
#include "ui/widgets/standard_widgets.h"

namespace corvane {

bool preset_buttons(const UiContext& ui, std::string_view name, bool selected, AppConfig& working,
                    std::vector<UiAction>& actions) {
  const ThemePreset* preset = find_preset(name);
  // Returns before PushID, so nothing is left to pop.
  if (!preset) return false;

  // Uses the name's exact bytes as the id scope for both the button and the row. The PopID at the
  // end must stay paired with this push.
  ImGui::PushID(name.data(), name.data() + name.size());
  // The row is drawn with the frame's look; `working` may change below.
  ButtonOptions options;
  options.selected = selected;
  const bool clicked = ui_button(ui, preset->name, options);
  if (clicked) {
    // Clicking the preset that is already selected loads it again.
    working.palette = preset->palette;
    working.active_preset_name = std::string(preset->name);
    apply_config_edit(working, actions);
  }
  ImGui::SameLine();
  // With default options this is the button's height, so the description row matches the button
  // and centres its text on the same line.
  const Vec2 size = button_size(ui, preset->name);
  // At least 1 px wide, so the rectangle is never empty when the line is already full.
  const Rect row = allocate_rect({std::max(available_width(), 1.0f), size.y});
  const Painter painter = ui.painter();
  painter.text({row.min.x, row.center_y()}, Anchor::LeftCenter, preset->description,
               proportional(type_scale::kDetail), opaque(ui.look().palette.text_muted));
  const Vec2 text = painter.text_size(preset->description, proportional(type_scale::kDetail));
  // The published bounds are the text's own box, centred on the row as drawn, not the whole row.
  publish_text(ui, preset->description,
               {{row.min.x, row.center_y() - text.y * 0.5f},
                {row.min.x + text.x, row.center_y() + text.y * 0.5f}});
  ImGui::PopID();
  return clicked;
}

}  // namespace corvane
