#include "ui/widgets/form_widgets.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/text_format.h"
#include "ui/theme/type_scale.h"
#include "ui/widgets/focus_ring.h"
#include "ui/widgets/interaction.h"

namespace corvane {
namespace {

ImU32 to_u32(Rgba c) { return IM_COL32(c.r, c.g, c.b, c.a); }

Rect last_item_rect() {
  const ImVec2 min = ImGui::GetItemRectMin();
  const ImVec2 max = ImGui::GetItemRectMax();
  return {{min.x, min.y}, {max.x, max.y}};
}

// The keyboard focus of the Dear ImGui item `id`.
struct ItemFocus {
  bool has_focus = false;
  bool visible = false;
};

ItemFocus item_focus(ImGuiID id) {
  const ImGuiContext& g = *GImGui;
  ItemFocus f;
  f.has_focus = id != 0 && g.NavId == id && g.NavWindow == g.CurrentWindow;
  f.visible = f.has_focus && !g.NavDisableHighlight;
  return f;
}

// Our focus ring replaces Dear ImGui's own navigation rectangle on the wrapped widgets.
class NoNavHighlight {
 public:
  NoNavHighlight() { ImGui::PushStyleColor(ImGuiCol_NavHighlight, IM_COL32(0, 0, 0, 0)); }
  ~NoNavHighlight() { ImGui::PopStyleColor(); }
  NoNavHighlight(const NoNavHighlight&) = delete;
  NoNavHighlight& operator=(const NoNavHighlight&) = delete;
};

// Ring, node: what every wrapped widget finishes with. The node is the last item's,
// unless it names the item itself (a widget built of a group, whose last item has none).
void finish_item(const UiContext& ui, AccessNode node) {
  if (node.id == 0) node.id = GImGui->LastItemData.ID;
  const ItemFocus focus = item_focus(static_cast<ImGuiID>(node.id));
  const Rect rect = last_item_rect();
  const bool disabled = in_disabled_scope();
  if (!disabled && ui.look().shows_ring(focus.visible))
    paint_focus_ring(ui.painter(), rect, ui.look());
  node.bounds = rect;
  node.focusable = !disabled;
  node.focused = focus.has_focus;
  ui.publish(std::move(node));
}

// Dear ImGui's text fields grow a std::string through this callback.
int resize_string(ImGuiInputTextCallbackData* data) {
  if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
    auto* text = static_cast<std::string*>(data->UserData);
    text->resize(static_cast<std::size_t>(data->BufTextLen));
    data->Buf = text->data();
  }
  return 0;
}

// Text field interiors are the theme's extreme background (`bg`).
class FieldColours {
 public:
  explicit FieldColours(const Look& look) {
    const ImU32 interior = to_u32(look.style.extreme_bg);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, interior);
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, interior);
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, interior);
    ImGui::PushStyleColor(ImGuiCol_TextDisabled, to_u32(opaque(look.palette.text_muted)));
  }
  ~FieldColours() { ImGui::PopStyleColor(4); }
  FieldColours(const FieldColours&) = delete;
  FieldColours& operator=(const FieldColours&) = delete;
};

std::string id_label(std::string_view label) { return "##" + std::string(label); }

// The part of a control's id its drawn readout takes (publish_value_text).
constexpr std::uint64_t kReadoutPart = 1;

// Where Dear ImGui draws a progress bar's figure: just right of the filled part, kept
// inside the bar, centred in its height.
Rect progress_text_box(const Rect& bar, float fraction, std::string_view text) {
  const ImGuiStyle& style = ImGui::GetStyle();
  const Rect inner = bar.expand(-style.FrameBorderSize);
  const ImVec2 size = ImGui::CalcTextSize(text.data(), text.data() + text.size());
  const float fill_right = inner.min.x + (inner.max.x - inner.min.x) * fraction;
  const float x =
      std::clamp(fill_right + style.ItemSpacing.x, inner.min.x,
                 std::max(inner.max.x - size.x - style.ItemInnerSpacing.x, inner.min.x));
  const float y = inner.center_y() - size.y * 0.5f;
  return {{x, y}, {std::min(x + size.x, inner.max.x), y + size.y}};
}

// A text an assistive client set, as typing or pasting it would leave it: control
// characters dropped (line breaks kept in a multi-line field).
std::string typeable_text(std::string_view text, bool multiline) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 && !(multiline && c == '\n')) continue;
    if (byte == 0x7F) continue;
    out += c;
  }
  return out;
}

bool edit_text(const UiContext& ui, std::string_view label, std::string& text,
               const TextFieldOptions& options, bool multiline) {
  const Look& look = ui.look();
  const bool disabled = in_disabled_scope();
  // A disabled field edits a copy that is dropped.
  std::string scratch;
  std::string& target = disabled ? (scratch = text) : text;
  // Dear ImGui writes the terminating zero into the buffer: it needs the capacity.
  target.reserve(target.size() + 1);

  const float width = options.width > 0.0f ? options.width : std::max(available_width(), 1.0f);
  const std::string id = id_label(label);
  const ImGuiInputTextFlags flags = ImGuiInputTextFlags_CallbackResize;
  const ImGuiID item = ImGui::GetID(id.c_str());
  bool changed = false;
  if (!disabled) {
    if (std::optional<std::string> wanted = ui.take_requested_text(item)) {
      // An assistive client's text replaces the field's, as if typed over a selection of
      // all of it. A field being edited keeps its own copy of the text: it lets go first.
      if (GImGui->ActiveId == item) ImGui::ClearActiveID();
      target = typeable_text(*wanted, multiline);
      target.reserve(target.size() + 1);
      changed = true;
    }
  }
  {
    const FieldColours colours(look);
    const NoNavHighlight no_nav;
    if (multiline) {
      const auto lines = static_cast<int>(std::count(target.begin(), target.end(), '\n')) + 1;
      const float height = static_cast<float>(std::max(lines, std::max(options.min_lines, 1))) *
                               ImGui::GetTextLineHeight() +
                           2.0f * ImGui::GetStyle().FramePadding.y;
      changed |= ImGui::InputTextMultiline(id.c_str(), target.data(), target.capacity() + 1,
                                           ImVec2(width, height), flags, resize_string, &target);
      if (target.empty() && !options.hint.empty() && !ImGui::IsItemActive()) {
        const ImVec2 pad = ImGui::GetStyle().FramePadding;
        ui.painter().text({ImGui::GetItemRectMin().x + pad.x, ImGui::GetItemRectMin().y + pad.y},
                          Anchor::LeftTop, options.hint, proportional(type_scale::kControl),
                          opaque(look.palette.text_muted));
      }
    } else {
      const std::string hint(options.hint);
      ImGui::SetNextItemWidth(width);
      changed |= ImGui::InputTextWithHint(id.c_str(), hint.c_str(), target.data(),
                                          target.capacity() + 1, flags, resize_string, &target);
    }
  }
  AccessNode node;
  // By the field's own id: a multi-line field scrolled out of view leaves Dear ImGui's
  // last item without one, and the field must stay in the tree, marked offscreen.
  node.id = item;
  node.role = AccessRole::TextField;
  node.label = std::string(label);
  node.value = text;
  node.description = std::string(options.hint);
  finish_item(ui, std::move(node));
  return changed && !disabled;
}

}  // namespace

TextScope::TextScope(const UiContext& ui, TextStyle style, Rgba color) {
  FontRegistry* fonts = ui.fonts();
  if (ImFont* font = fonts ? fonts->get(style.family, style.size) : nullptr) {
    ImGui::PushFont(font);
    font_pushed_ = true;
  }
  ImGui::PushStyleColor(ImGuiCol_Text, to_u32(color));
}

TextScope::~TextScope() {
  ImGui::PopStyleColor();
  if (font_pushed_) ImGui::PopFont();
}

Rect draw_label(const UiContext& ui, std::string_view text, TextStyle style, Rgba color,
                bool wrap) {
  // The painter places every line exactly (and strikes strong text twice, as no bold face
  // is baked); a wrapped text is one layout item as high as its lines.
  const Painter painter = ui.painter();
  if (!wrap || style.strong) {
    const Vec2 size = painter.text_size(text, style);
    const Rect r = allocate_rect({size.x + 0.5f, std::max(size.y, style.size)});
    painter.text({r.min.x, r.center_y()}, Anchor::LeftCenter, text, style, color);
    return r;
  }
  const float width = std::max(available_width(), 1.0f);
  const std::vector<std::string_view> lines = painter.wrap_lines(text, style, width);
  const float line_height = std::max(painter.text_size("Ag", style).y, style.size);
  const Rect r = allocate_rect({width, line_height * static_cast<float>(lines.size())});
  float y = r.min.y;
  for (std::string_view line : lines) {
    painter.text({r.min.x, y}, Anchor::LeftTop, line, style, color);
    y += line_height;
  }
  return r;
}

Rect label(const UiContext& ui, std::string_view text, TextStyle style, Rgba color, bool wrap) {
  const Rect r = draw_label(ui, text, style, color, wrap);
  publish_text(ui, text, r);
  return r;
}

void publish_text(const UiContext& ui, std::string_view text, const Rect& bounds) {
  if (!ui.access || !ui.access->enabled() || text.empty()) return;
  AccessNode node;
  node.id = ui.access->unused_id(widget_id(std::string("text:") + std::string(text)));
  node.role = AccessRole::Label;
  node.label = std::string(text);
  node.bounds = bounds;
  ui.publish(std::move(node));
}

void paint_published_text(const UiContext& ui, const Painter& painter, Vec2 at, Anchor anchor,
                          std::string_view text, TextStyle style, Rgba color) {
  painter.text(at, anchor, text, style, color);
  publish_text(ui, text, painter.text_box(at, anchor, text, style));
}

void publish_live_status(const UiContext& ui, AccessId id, std::string_view name,
                         std::string_view text, const Rect& bounds, const Rect& text_bounds) {
  AccessNode node;
  node.id = id;
  node.role = AccessRole::StatusText;
  node.label = std::string(name);
  node.value = std::string(text);
  node.live = LiveSetting::Polite;
  node.bounds = bounds;
  const PublishedScope scope(ui, std::move(node));
  publish_text(ui, text, text_bounds);
}

void publish_value_text(const UiContext& ui, AccessId owner, std::uint64_t part,
                        std::string_view text, const Rect& bounds) {
  if (!ui.access || !ui.access->enabled() || text.empty()) return;
  AccessNode node;
  node.id = access_id_mixed(owner, part);
  node.role = AccessRole::Label;
  node.label = std::string(text);
  node.bounds = bounds;
  ui.access->push_parent(owner);
  ui.publish(std::move(node));
  ui.access->pop_parent();
}

Rect draw_frame_label(const UiContext& ui, std::string_view text, TextStyle style, Rgba color) {
  const Painter painter = ui.painter();
  const Vec2 size = painter.text_size(text, style);
  const Rect r = allocate_rect(
      {size.x + (style.strong ? 0.5f : 0.0f), std::max(size.y, ImGui::GetFrameHeight())});
  painter.text({r.min.x, r.center_y()}, Anchor::LeftCenter, text, style, color);
  return r;
}

void frame_label(const UiContext& ui, std::string_view text, TextStyle style, Rgba color) {
  publish_text(ui, text, draw_frame_label(ui, text, style, color));
}

float label_width(const UiContext& ui, std::string_view text, TextStyle style) {
  return ui.painter().text_size(text, style).x + (style.strong ? 0.5f : 0.0f);
}

float checkbox_width(const UiContext& ui, std::string_view label) {
  return ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x +
         ui.painter().text_size(label, proportional(type_scale::kControl)).x;
}

bool checkbox(const UiContext& ui, std::string_view label, bool& value) {
  const bool disabled = in_disabled_scope();
  bool shown = value;
  bool changed = false;
  {
    const NoNavHighlight no_nav;
    const std::string text(label);
    changed = ImGui::Checkbox(text.c_str(), &shown);
  }
  if (changed && !disabled) value = shown;
  AccessNode node;
  node.role = AccessRole::CheckBox;
  node.label = std::string(label);
  node.value = value ? "true" : "false";
  node.selected = value;
  finish_item(ui, std::move(node));
  return changed && !disabled;
}

bool text_field(const UiContext& ui, std::string_view label, std::string& text,
                const TextFieldOptions& options) {
  return edit_text(ui, label, text, options, false);
}

bool text_field_multiline(const UiContext& ui, std::string_view label, std::string& text,
                          const TextFieldOptions& options) {
  return edit_text(ui, label, text, options, true);
}

bool value_slider(const UiContext& ui, std::string_view label, float& value,
                  const SliderRange& range, std::string_view value_text, Interaction* state_out) {
  const Look& look = ui.look();
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  const float height = ImGui::GetFrameHeight();
  const float total = std::max(available_width(), kSliderValueWidth + spacing + 40.0f);
  const Rect row = allocate_rect({total, height});
  const Rect track{row.min, {row.max.x - kSliderValueWidth - spacing, row.max.y}};
  Interaction state;
  const bool changed =
      slider_in_rect(ui, track, widget_id(label), value, range, label, value_text, &state);
  const Painter painter = ui.painter();
  const Vec2 value_at{row.max.x, row.center_y()};
  painter.text(value_at, Anchor::RightCenter, value_text, mono(type_scale::kSmall),
               opaque(look.palette.accent_secondary));
  // The readout is read by name too, as the slider's child (the slider holds it as its
  // value, which a reader that reads names never speaks).
  publish_value_text(
      ui, widget_id(label), kReadoutPart, value_text,
      painter.text_box(value_at, Anchor::RightCenter, value_text, mono(type_scale::kSmall)));
  if (!state.disabled && look.shows_ring(state.focus_visible))
    paint_focus_ring(painter, track, look);
  if (state_out) *state_out = state;
  return changed;
}

bool labelled_slider(const UiContext& ui, std::string_view label, float label_column, float& value,
                     const SliderRange& range, std::string_view value_text, Interaction* state) {
  const TextStyle style = proportional(type_scale::kControl);
  const float left = ImGui::GetCursorScreenPos().x;
  // The slider itself is read by this label.
  draw_frame_label(ui, label, style, opaque(ui.look().palette.text_primary));
  ImGui::SameLine();
  const float column = std::max(label_column, label_width(ui, label, style));
  ImGui::SetCursorScreenPos(
      {left + column + ImGui::GetStyle().ItemSpacing.x, ImGui::GetCursorScreenPos().y});
  return value_slider(ui, label, value, range, value_text, state);
}

float label_column_width(const UiContext& ui, std::initializer_list<std::string_view> labels) {
  float widest = 0.0f;
  for (std::string_view text : labels) {
    widest = std::max(widest, label_width(ui, text, proportional(type_scale::kControl)));
  }
  return widest;
}

float progress_fraction(float value) {
  if (!std::isfinite(value)) return 0.0f;
  return std::clamp(value, 0.0f, 1.0f);
}

std::string progress_text(float value) {
  return format("{:.0f}%", 100.0f * progress_fraction(value));
}

void progress_bar(const UiContext& ui, std::string_view label, float value, float width) {
  const float fraction = progress_fraction(value);
  const std::string text = progress_text(value);
  {
    // Dear ImGui's bar is the histogram colour (a stock yellow): the accent fills it.
    const Look& look = ui.look();
    ImGui::PushStyleColor(ImGuiCol_PlotHistogram, to_u32(opaque(look.palette.accent_primary)));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, to_u32(look.style.extreme_bg));
    ImGui::PushStyleColor(ImGuiCol_Text, to_u32(opaque(look.palette.text_primary)));
    ImGui::ProgressBar(fraction, ImVec2(width > 0.0f ? width : -FLT_MIN, 0.0f), text.c_str());
    ImGui::PopStyleColor(3);
  }
  const Rect bar = last_item_rect();
  AccessNode node;
  node.id = widget_id(label);
  node.role = AccessRole::ProgressBar;
  node.label = std::string(label);
  node.value = text;
  node.numeric_value = fraction;
  node.numeric_min = 0.0;
  node.numeric_max = 1.0;
  node.bounds = bar;
  const AccessId id = node.id;
  ui.publish(std::move(node));
  // The figure drawn on the bar is read by name too, as the bar's child.
  publish_value_text(ui, id, kReadoutPart, text, progress_text_box(bar, fraction, text));
}

bool color_picker_button(const UiContext& ui, std::string_view label, Rgb& color) {
  const bool disabled = in_disabled_scope();
  float rgb[3] = {static_cast<float>(color.r) / 255.0f, static_cast<float>(color.g) / 255.0f,
                  static_cast<float>(color.b) / 255.0f};
  bool changed = false;
  ImGuiID swatch = 0;
  {
    const NoNavHighlight no_nav;
    const std::string id = id_label(label);
    changed = ImGui::ColorEdit3(id.c_str(), rgb,
                                ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoLabel);
    // The picker is a group around Dear ImGui's swatch button, which takes the clicks and
    // the keyboard focus: the node is that button.
    ImGui::PushID(id.c_str());
    swatch = ImGui::GetID("##ColorButton");
    ImGui::PopID();
  }
  if (changed && !disabled) {
    auto channel = [](float v) {
      return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    color = {channel(rgb[0]), channel(rgb[1]), channel(rgb[2])};
  }
  AccessNode node;
  node.id = swatch;
  node.role = AccessRole::Button;
  node.label = std::string(label);
  node.value = format("#{:02X}{:02X}{:02X}", color.r, color.g, color.b);
  finish_item(ui, std::move(node));
  return changed && !disabled;
}

bool selectable_label(const UiContext& ui, std::string_view label, bool selected, TextStyle style,
                      Rgba color) {
  const bool disabled = in_disabled_scope();
  bool clicked = false;
  {
    const TextScope text(ui, style, color);
    const NoNavHighlight no_nav;
    const std::string id(label);
    // As wide as its text, so that several fit on one row.
    const float width = ImGui::CalcTextSize(id.c_str(), nullptr, true).x;
    clicked = ImGui::Selectable(id.c_str(), selected, 0, ImVec2(width, 0.0f));
  }
  AccessNode node;
  node.role = AccessRole::Button;
  node.label = std::string(label);
  node.selected = selected;
  finish_item(ui, std::move(node));
  return clicked && !disabled;
}

}  // namespace corvane
