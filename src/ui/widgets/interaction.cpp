#include "ui/widgets/interaction.h"

#include <imgui_internal.h>

#include <algorithm>

namespace corvane {

namespace {

// Marks, in the window's own storage, that an element is one of ours (a Tab stop).
ImGuiID tab_stop_key(ImGuiID id) {
  constexpr ImGuiID kSalt = 0x7AB5709Bu;
  return ImHashData(&id, sizeof(id), kSalt);
}

}  // namespace

void prepare_keyboard_tabbing() {
  ImGuiContext& g = *GImGui;
  // Ctrl+Tab still moves the keyboard focus from panel to panel, but Dear ImGui's window
  // list (internal panel names in stock colours) and its highlight never appear: both
  // wait for this timer, which stays at zero.
  if (g.NavWindowingTarget) g.NavWindowingTimer = 0.0f;
  const bool tabbing = (g.NavMoveFlags & ImGuiNavMoveFlags_Tabbing) != 0 && g.NavMoveSubmitted;
  if (!tabbing || g.NavTabbingDir != 0 || g.NavId == 0 || !g.NavWindow) return;
  // Dear ImGui 1.86 restarts Tab from the first stop unless a text field is being edited;
  // from one of our elements Tab moves on to the next stop instead.
  if (g.NavWindow->StateStorage.GetBool(tab_stop_key(g.NavId), false)) g.NavTabbingDir = +1;
}

void take_keyboard_focus(ImGuiID id) {
  ImGuiContext& g = *GImGui;
  ImGui::SetFocusID(id, ImGui::GetCurrentWindow());
  g.NavDisableHighlight = false;
  // The first element a new window found as its default focus would be applied by the
  // next frame, over this one.
  g.NavInitRequest = false;
  g.NavInitResultId = 0;
}

ImGuiID widget_id(std::string_view name) {
  return ImGui::GetID(name.data(), name.data() + name.size());
}

Rect allocate_rect(Vec2 size) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImVec2 pos = window->DC.CursorPos;
  ImGui::ItemSize(ImVec2(size.x, size.y));
  return Rect::from_min_size({pos.x, pos.y}, size);
}

Interaction interact(const Rect& rect, ImGuiID id, Sense sense) {
  ImGuiContext& g = *GImGui;
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImRect bb(rect.min.x, rect.min.y, rect.max.x, rect.max.y);

  Interaction out;
  out.id = id;
  out.rect = rect;
  if (sense == Sense::PointerDrag) {
    ImGui::PushItemFlag(ImGuiItemFlags_NoNav | ImGuiItemFlags_NoTabStop, true);
    const bool added = ImGui::ItemAdd(bb, id);
    ImGui::PopItemFlag();
    if (!added || in_disabled_scope()) {
      out.disabled = added;
      return out;
    }
    out.clicked =
        ImGui::ButtonBehavior(bb, id, &out.hovered, &out.held, ImGuiButtonFlags_MouseButtonLeft);
    out.double_clicked = out.hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
    out.dragging = out.held && ImGui::IsMouseDragging(ImGuiMouseButton_Left);
    return out;
  }
  if (sense == Sense::Hover) {
    ImGui::PushItemFlag(ImGuiItemFlags_NoNav | ImGuiItemFlags_NoTabStop, true);
    const bool added = ImGui::ItemAdd(bb, id);
    ImGui::PopItemFlag();
    out.hovered = added && ImGui::ItemHoverable(bb, id);
    return out;
  }
  // Inputable makes the element a Tab stop (Dear ImGui 1.86 tabs only between inputable
  // items); landing on it by Tab shows the focus ring like arrow-key navigation does.
  if (!ImGui::ItemAdd(bb, id, nullptr, ImGuiItemFlags_Inputable)) return out;  // clipped away
  if (in_disabled_scope()) {
    // Dear ImGui 1.86 still activates a disabled element that kept the keyboard focus:
    // a disabled element is never asked.
    out.disabled = true;
    return out;
  }
  if (g.NavActivateInputId == id) g.NavDisableHighlight = false;
  window->StateStorage.SetBool(tab_stop_key(id), true);
  out.clicked =
      ImGui::ButtonBehavior(bb, id, &out.hovered, &out.held, ImGuiButtonFlags_MouseButtonLeft);
  out.double_clicked = out.hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
  if (sense == Sense::ClickAndDrag) {
    out.dragging = out.held && ImGui::IsMouseDragging(ImGuiMouseButton_Left);
  }
  out.has_focus = g.NavId == id && g.NavWindow == window;
  out.focus_visible = out.has_focus && !g.NavDisableHighlight;
  return out;
}

bool in_disabled_scope() { return (GImGui->CurrentItemFlags & ImGuiItemFlags_Disabled) != 0; }

DisabledScope::DisabledScope(bool disabled) { ImGui::BeginDisabled(disabled); }

DisabledScope::~DisabledScope() { ImGui::EndDisabled(); }

IdScope::IdScope(std::string_view name) { ImGui::PushID(name.data(), name.data() + name.size()); }

IdScope::IdScope(int index) { ImGui::PushID(index); }

IdScope::~IdScope() { ImGui::PopID(); }

float available_width() { return ImGui::GetContentRegionAvail().x; }

void add_space(float height) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  window->DC.CursorPos.y += height;
  window->DC.CursorMaxPos.y = std::max(window->DC.CursorMaxPos.y, window->DC.CursorPos.y);
}

void scroll_into_view(const Rect& rect) {
  ImGui::ScrollToBringRectIntoView(ImGui::GetCurrentWindow(),
                                   ImRect(rect.min.x, rect.min.y, rect.max.x, rect.max.y));
}

void tooltip(bool show, std::string_view text) {
  if (!show) return;
  ImGui::BeginTooltip();
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::EndTooltip();
}

ContentRightScope::ContentRightScope(float right) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  saved_content_ = window->ContentRegionRect.Max.x;
  saved_work_ = window->WorkRect.Max.x;
  window->ContentRegionRect.Max.x = right;
  window->WorkRect.Max.x = right;
}

ContentRightScope::~ContentRightScope() {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  window->ContentRegionRect.Max.x = saved_content_;
  window->WorkRect.Max.x = saved_work_;
}

Rect group_at(Vec2 origin, float right, const std::function<void()>& body) {
  ImGui::SetCursorScreenPos({origin.x, origin.y});
  ContentRightScope narrow(right);
  ImGui::BeginGroup();
  body();
  ImGui::EndGroup();
  const ImVec2 max = ImGui::GetItemRectMax();
  return {origin, {std::max(max.x, origin.x), std::max(max.y, origin.y)}};
}

void columns(int count, const std::function<void(int)>& column) {
  fitting_columns(count, 0.0f, 0.0f, column);
}

namespace {

// How many equal columns of at least `min_width` fit `available` (at most `count`, at
// least one), the theme's horizontal item spacing between them.
int fitting_column_count(int count, float min_width, float available) {
  if (min_width <= 0.0f) return std::max(count, 1);
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  int fit = std::max(count, 1);
  while (fit > 1 &&
         (available - spacing * static_cast<float>(fit - 1)) / static_cast<float>(fit) < min_width)
    --fit;
  return fit;
}

}  // namespace

void fitting_columns(int count, float min_width, float row_gap,
                     const std::function<void(int)>& item) {
  if (count <= 0) return;
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  const ImVec2 origin = window->DC.CursorPos;
  const float total = std::max(available_width(), 0.0f);
  const int per_row = fitting_column_count(count, min_width, total);
  const float width = std::max(
      (total - spacing * static_cast<float>(per_row - 1)) / static_cast<float>(per_row), 1.0f);
  float top = origin.y;
  float bottom = origin.y;
  for (int i = 0; i < count; ++i) {
    const int column = i % per_row;
    if (i > 0 && column == 0) top = bottom + row_gap;
    const float x = origin.x + static_cast<float>(column) * (width + spacing);
    ImGui::PushID(i);
    const Rect r = group_at({x, top}, x + width, [&] { item(i); });
    ImGui::PopID();
    bottom = std::max(bottom, r.max.y);
  }
  // One layout item spanning all rows and columns.
  ImGui::SetCursorScreenPos(origin);
  ImGui::ItemSize(ImVec2(total, bottom - origin.y));
}

void text_unformatted(std::string_view text) {
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
}

}  // namespace corvane
