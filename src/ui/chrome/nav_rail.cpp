/*
 * Draws the left rail: one clickable row per page in kAllPages order, then a footer measured up
 * from the bottom of the content area with the reset button and, outside compact mode, a
 * three-line hardware status block. Each row and the button are also published as accessibility
 * nodes with their shortcuts. A click on a row changes the caller's page; a click on the button
 * only queues a SafeStockReset action. When called from draw_nav_rail, every widget id lies under
 * the "corvane_nav_rail" ID scope.
 */
#include "ui/chrome/nav_rail.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

#include "core/text_format.h"
#include "ui/theme/contrast.h"
#include "ui/theme/spacing.h"
#include "ui/theme/type_scale.h"
#include "ui/widgets/focus_ring.h"
#include "ui/widgets/form_widgets.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/interaction.h"

namespace corvane {
namespace {

// The rows and the footer both measure from this rect, so the footer lands at the bottom of the
// same area the rows fill from the top.
Rect content_rect() {
  const ImRect r = ImGui::GetCurrentWindow()->ContentRegionRect;
  return {{r.Min.x, r.Min.y}, {r.Max.x, r.Max.y}};
}

// `page` is both input (which row is marked current) and output (set to row_page on a click). The
// index is the enum's value: the third page gets "Ctrl+3", "^3" and the IconKind whose value is 2.
void nav_row(const UiContext& ui, bool compact, Page row_page, Page& page, Rgba rule) {
  const ThemePalette& p = ui.look().palette;
  const bool hc = ui.look().high_contrast;
  const auto index = static_cast<int>(row_page);
  const ImGuiID id = widget_id(page_name(row_page));
  // At least 1 wide so a zero-width rail still yields a valid rect.
  const Rect row = allocate_rect({std::max(available_width(), 1.0f), kNavRowHeight});
  const Interaction in = interact(row, id, Sense::Click);
  const bool current = row_page == page;
  const std::string shortcut = format("Ctrl+{}", index + 1);

  AccessNode node;
  node.id = id;
  node.role = AccessRole::Tab;
  node.label = std::string(page_description(row_page));
  node.shortcut = shortcut;
  node.selected = current;
  node.bounds = row;
  node.focusable = true;
  node.focused = in.has_focus;
  // Published before painting, with this frame's focus state from the interaction above.
  ui.publish(std::move(node));

  const Painter painter = ui.painter();
  if (current) {
    painter.rect_filled(row, CornerRadii::all(2.0f), opaque(p.surface_elevated));
  } else if (in.hovered) {
    painter.rect_filled(row, CornerRadii::all(2.0f), opaque(p.button_hover));
  }
  // The current row also gets a 3 px accent bar on its left edge and an outline in the rule
  // colour.
  if (current) {
    painter.rect_filled({row.min, {row.min.x + 3.0f, row.max.y}}, CornerRadii{},
                        opaque(p.accent_primary));
    painter.rect_stroke(row, CornerRadii::all(2.0f), {1.0f, rule}, StrokePlacement::Inside);
  }
  const float cy = row.center_y();
  // Compact rows centre an 18x18 icon; full rows put it 12 to 30 px in, the name at 38 px and the
  // "^N" tag 8 px from the right edge.
  const Rect icon_box =
      compact ? Rect{{row.center().x - 9.0f, cy - 9.0f}, {row.center().x + 9.0f, cy + 9.0f}}
              : Rect{{row.min.x + 12.0f, cy - 9.0f}, {row.min.x + 30.0f, cy + 9.0f}};
  paint_icon(painter, icon_box, static_cast<IconKind>(index),
             opaque(current ? p.accent_primary : p.text_primary), 1.4f);
  if (!compact) {
    painter.text({row.min.x + 38.0f, cy}, Anchor::LeftCenter, page_name(row_page),
                 mono(type_scale::kSmall), opaque(current ? p.text_primary : p.text_muted));
    painter.text({row.max.x - 8.0f, cy}, Anchor::RightCenter, format("^{}", index + 1),
                 mono(type_scale::kTag), opaque(p.text_muted));
  }
  if (ui.look().shows_ring(in.focus_visible)) paint_focus_ring(painter, row, p, hc);
  // Written after painting, so this row still looks as the incoming page says for the rest of the
  // frame.
  if (in.clicked) page = row_page;
  // Compact rows draw no name, so the tooltip carries the description and the shortcut.
  if (compact) tooltip(in.hovered, format("{} ({})", page_description(row_page), shortcut));
}

// Everything is placed at fixed offsets from the block's top-left, with lines at 15, 34 and 50 px,
// which fits the 64 px height the footer gives it.
void status_block(const UiContext& ui, const Rect& block, const ThemePalette& p,
                  const SharedState& snapshot, Rgba rule) {
  const Painter painter = ui.painter();
  painter.rect_filled(block, CornerRadii::all(2.0f), opaque(p.bg));
  painter.rect_stroke(block, CornerRadii::all(2.0f), {1.0f, rule}, StrokePlacement::Inside);
  const float x0 = block.min.x;
  const float y0 = block.min.y;
  const HardwareInfo& hw = snapshot.hardware;

  // One colour for the shield or alert icon and the first line, so both flip together with
  // elevation.
  const Rgba admin_color = opaque(hw.elevated ? p.voltage_offset_color : p.temp_warm);
  paint_icon(painter, {{x0 + 8.0f, y0 + 8.0f}, {x0 + 22.0f, y0 + 22.0f}},
             hw.elevated ? IconKind::ShieldCheck : IconKind::OctagonAlert, admin_color, 1.3f);
  const bool live = snapshot.latest.control_mode == ControlMode::LiveHardware;
  const std::string_view admin = hw.elevated ? "ADMIN: ELEVATED" : "ADMIN: STANDARD";
  // For example "NVML: RW  |  PWR: OK".
  const std::string apis = format("{}  |  {}", nvml_status_text(hw), power_plan_status_text(hw));
  const std::string_view gate = live ? "GATE: LIVE HW" : "GATE: SIMULATION";
  // The block's three lines: where each is drawn and in what colour.
  struct Line {
    std::string_view text;
    Vec2 at;
    Rgba color;
  };
  const Line lines[] = {
      {admin, {x0 + 27.0f, y0 + 15.0f}, admin_color},
      {apis, {x0 + 8.0f, y0 + 34.0f}, opaque(p.text_muted)},
      {gate, {x0 + 8.0f, y0 + 50.0f}, opaque(live ? p.accent_primary : p.text_muted)},
  };
  for (const Line& line : lines)
    painter.text(line.at, Anchor::LeftCenter, line.text, mono(type_scale::kTag), line.color);

  AccessNode node;
  node.id = access_id_from_name("corvane_rail_status");
  node.role = AccessRole::StatusText;
  node.label = "Hardware status";
  // The three texts joined with "; " give a reader the whole status in one value.
  node.value = format("{}; {}; {}", admin, apis, gate);
  node.bounds = block;
  const AccessId id = node.id;
  ui.publish(std::move(node));
  // Each line read by name as the block's child.
  for (std::size_t i = 0; i < std::size(lines); ++i) {
    // Children are numbered from 1, in drawing order, each with the box the painter measures for
    // its text.
    publish_value_text(
        ui, id, i + 1, lines[i].text,
        painter.text_box(lines[i].at, Anchor::LeftCenter, lines[i].text, mono(type_scale::kTag)));
  }
}

}  // namespace

std::string_view nvml_status_text(const HardwareInfo& hardware) {
  // The load check comes first: while NVML is not loaded, the write permission is not looked at.
  if (!hardware.nvml_loaded) return "NVML: OFF";
  return hardware.nvml_write_permitted ? "NVML: RW" : "NVML: RO";
}

std::string_view power_plan_status_text(const HardwareInfo& hardware) {
  return hardware.powrprof_available ? "PWR: OK" : "PWR: N/A";
}

void draw_nav_rail(const UiContext& ui, bool compact, Page& page, const SharedState& snapshot,
                   std::vector<UiAction>& actions) {
  const ThemePalette& p = ui.look().palette;
  // In high contrast the rule uses the primary text colour, which also outlines the current row
  // and the status block.
  const Rgba rule = opaque(ui.look().high_contrast ? p.text_primary : p.border);
  const Rect content = content_rect();

  AccessNode pane;
  pane.id = access_id_from_name("corvane_nav_rail");
  pane.role = AccessRole::Pane;
  pane.label = "Navigation";
  pane.bounds = content;
  AccessScope scope(ui.access, std::move(pane));
  ImGui::PushID("corvane_nav_rail");

  // The rule is the rail panel's last pixel column (the content ends 6 px inside the
  // panel): centred half a pixel in, it is drawn whole instead of half clipped.
  const float rule_x = content.max.x + kNavRailMarginX - 0.5f;
  ui.panel_painter().line({rule_x, content.min.y - kNavRailMarginY},
                          {rule_x, content.max.y + kNavRailMarginY}, {1.0f, rule});

  // The rows read the page as it stood when the frame began; a click shows from the
  // next frame on, as every other part of the window does.
  const Page shown = page;
  for (Page row_page : kAllPages) {
    Page chosen = shown;
    nav_row(ui, compact, row_page, chosen, rule);
    // A row that was not clicked leaves its copy unchanged, so it never writes `page`.
    if (chosen != shown) page = chosen;
    add_space(space::kTight);
  }
  draw_rail_footer(ui, compact, snapshot, actions, rule);
  ImGui::PopID();
}

void draw_rail_footer(const UiContext& ui, bool compact, const SharedState& snapshot,
                      std::vector<UiAction>& actions, Rgba rule_color) {
  const ThemePalette& p = ui.look().palette;
  const Rect content = content_rect();
  // The button is 36 px tall in compact mode and 34 px otherwise, spanning the full content width
  // at its bottom.
  const float button_height = compact ? 36.0f : 34.0f;
  const Rect button{{content.min.x, content.max.y - button_height}, content.max};
  const ImGuiID id = widget_id("rail_reset_to_stock");
  const Interaction in = interact(button, id, Sense::Click);
  const Painter painter = ui.painter();

  // On hover the fill turns solid and the content switches to a colour that contrasts with it;
  // otherwise a faint tint carries text in the throttle colour.
  painter.rect_filled(button, CornerRadii::all(2.0f),
                      in.hovered ? opaque(p.temp_throttle) : with_alpha(p.temp_throttle, 0x1E));
  painter.rect_stroke(button, CornerRadii::all(2.0f), {1.0f, opaque(p.temp_throttle)},
                      StrokePlacement::Inside);
  const Rgba content_color =
      opaque(in.hovered ? contrast_text_color(p.temp_throttle) : p.temp_throttle);
  const float cy = button.center_y();
  if (compact) {
    const Vec2 c = button.center();
    paint_icon(painter, {{c.x - 8.0f, cy - 8.0f}, {c.x + 8.0f, cy + 8.0f}}, IconKind::OctagonAlert,
               content_color, 1.5f);
  } else {
    const float x0 = button.min.x;
    paint_icon(painter, {{x0 + 8.0f, cy - 8.0f}, {x0 + 24.0f, cy + 8.0f}}, IconKind::OctagonAlert,
               content_color, 1.5f);
    painter.text({x0 + 30.0f, cy}, Anchor::LeftCenter, "RESET TO STOCK", mono(type_scale::kDetail),
                 content_color);
  }
  if (ui.look().shows_ring(in.focus_visible)) paint_focus_ring(painter, button, ui.look());
  tooltip(in.hovered, "Immediately restore stock voltage and clock caps (Ctrl+Shift+R)");
  // Nothing is reset here; the action is handled by whoever drains `actions`.
  if (in.clicked) actions.push_back(UiAction::SafeStockReset{});

  AccessNode node;
  node.id = id;
  node.role = AccessRole::Button;
  node.label = "RESET TO STOCK";
  // The tooltip's "(Ctrl+Shift+R)" is the node's shortcut, which a reader speaks as such;
  // in the help text too, it would be read twice.
  node.description = "Immediately restore stock voltage and clock caps";
  node.shortcut = "Ctrl+Shift+R";
  node.bounds = button;
  node.focusable = true;
  node.focused = in.has_focus;
  ui.publish(std::move(node));

  if (!compact) {
    // The status block sits 8 px above the button and is 64 px tall; compact mode shows none.
    const float bottom = button.min.y - 8.0f;
    status_block(ui, {{content.min.x, bottom - 64.0f}, {content.max.x, bottom}}, p, snapshot,
                 rule_color);
  }
}

}  // namespace corvane
