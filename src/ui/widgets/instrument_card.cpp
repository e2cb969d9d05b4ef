#include "ui/widgets/instrument_card.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "ui/theme/diagonal_pattern.h"
#include "ui/theme/spacing.h"
#include "ui/theme/theme_style.h"
#include "ui/theme/type_scale.h"
#include "ui/widgets/interaction.h"

namespace corvane {

std::string uppercase_ascii(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return out;
}

namespace {

// Whether a node published from `first` on reads `name`.
bool published_since(const AccessTree& tree, std::size_t first, std::string_view name) {
  const std::vector<AccessNode>& nodes = tree.nodes();
  for (std::size_t i = first; i < nodes.size(); ++i) {
    if (nodes[i].label == name) return true;
  }
  return false;
}

Rect draw_card(const UiContext& ui, std::string_view title,
               const std::function<std::optional<std::string_view>()>& badge_of, bool elevated,
               const std::function<void()>& body) {
  const Look& look = ui.look();
  const ThemePalette& p = look.palette;
  const bool hc = look.high_contrast;
  const Stroke outer = look.outline();
  const std::string upper_title = uppercase_ascii(title);

  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImVec2 cursor = window->DC.CursorPos;
  const Vec2 origin{cursor.x, cursor.y};
  const float width = std::max(available_width(), 1.0f);
  const float x1 = origin.x + width;

  const AccessId group_id = widget_id(upper_title);
  AccessNode group;
  group.id = group_id;
  group.role = AccessRole::Group;
  group.label = upper_title;
  const std::size_t first_child = ui.access ? ui.access->size() + 1 : 0;
  AccessScope scope(ui.access, std::move(group));

  // The body is drawn first, on the upper channel, so the card's fill can go beneath it
  // once its height is known.
  ImDrawListSplitter splitter;
  splitter.Split(window->DrawList, 2);
  splitter.SetCurrentChannel(window->DrawList, 1);

  // A badge that would meet the title goes on a second row of the header, right-aligned
  // under it. Decided from the badge before the body ran: one that the body changes is
  // placed by its size from the next frame on.
  const Painter painter = ui.painter();
  const TextStyle title_style = mono(type_scale::kDetail);
  const TextStyle badge_style = mono(type_scale::kCaption);
  const float title_right = kCardTitleX + painter.text_size(upper_title, title_style).x;
  const std::optional<std::string_view> badge_before = badge_of();
  const Vec2 badge_before_size =
      badge_before ? painter.text_size(*badge_before, badge_style) : Vec2{};
  const bool badge_below =
      badge_before && !badge_before->empty() &&
      title_right + kCardHeaderGap + badge_before_size.x + kCardBadgeInset > width;
  const float badge_row = badge_below ? badge_before_size.y + kCardHeaderGap * 0.5f : 0.0f;
  const Rect header{origin, {x1, origin.y + kCardHeaderHeight + badge_row}};
  const float spacing = ImGui::GetStyle().ItemSpacing.y;
  const Vec2 body_origin{origin.x + kCardMarginX, header.max.y + spacing + kCardMarginY};
  Rect inner;
  {
    // Labels such as "+1" or "LIVE" repeat from card to card.
    const IdScope ids(upper_title);
    inner = group_at(body_origin, x1 - kCardMarginX, body);
  }
  const Rect card{origin, {x1, std::max(inner.max.y, body_origin.y) + kCardMarginY}};
  // Decided now, so that what the body changed in this frame shows.
  const std::optional<std::string_view> badge = badge_of();

  splitter.SetCurrentChannel(window->DrawList, 0);
  painter.rect_filled(card, CornerRadii::all(kCardRadius),
                      opaque(elevated ? p.surface_elevated : p.surface));

  // Header strip.
  const float cy = origin.y + kCardHeaderHeight * 0.5f;
  // On a row of its own the badge sits just under the title's row.
  const float badge_cy =
      badge_below ? origin.y + kCardHeaderHeight - 2.0f + badge_before_size.y * 0.5f : cy;
  painter.rect_filled(header, CornerRadii::top(kCardRadius),
                      opaque(elevated ? p.button_bg : p.surface_elevated));
  paint_diagonal_pattern(painter, header, look.pattern, PatternScope::PanelAccents,
                         opaque(p.diagonal_stripe), hc,
                         PatternOverride{std::nullopt, std::nullopt, 0.75f, false});
  painter.line({header.min.x, header.max.y}, {header.max.x, header.max.y}, {1.0f, outer.color});
  painter.rect_filled({{origin.x + 8.0f, cy - 5.0f}, {origin.x + 11.0f, cy + 5.0f}}, CornerRadii{},
                      opaque(p.accent_primary));
  painter.text({origin.x + kCardTitleX, cy}, Anchor::LeftCenter, upper_title, title_style,
               opaque(p.text_primary));
  if (badge) {
    painter.text({x1 - kCardBadgeInset, badge_cy}, Anchor::RightCenter, *badge, badge_style,
                 opaque(p.text_muted));
  }
  painter.rect_stroke(card, CornerRadii::all(kCardRadius), outer, StrokePlacement::Inside);
  splitter.Merge(window->DrawList);

  if (ui.access && ui.access->enabled()) {
    ui.access->set_bounds(group_id, card);
    ui.access->set_value(group_id, badge ? std::string(*badge) : std::string());
    // The badge is read right after the title, before the body: its node goes first;
    // unless the body reads the same words (the policy card's selected tile), which a
    // reader would then hear twice in a row. The card's value still says it.
    if (badge && !badge->empty() && !published_since(*ui.access, first_child, *badge)) {
      AccessNode node;
      node.id = widget_id(upper_title + "#badge");
      node.role = AccessRole::Label;
      node.label = std::string(*badge);
      node.bounds = painter.text_box({x1 - kCardBadgeInset, badge_cy}, Anchor::RightCenter, *badge,
                                     badge_style);
      node.host_window = window->ID;
      ui.access->insert(first_child, std::move(node));
    }
  }

  // The whole card is one item of the enclosing layout.
  ImGui::SetCursorScreenPos(cursor);
  ImGui::ItemSize(ImVec2(card.width(), card.height()));
  return card;
}

}  // namespace

void card_columns(int count, const std::function<void(int)>& card) {
  fitting_columns(count, kCardColumnMinWidth, space::kSection, card);
}

Rect instrument_card(const UiContext& ui, std::string_view title,
                     std::optional<std::string_view> badge, bool elevated,
                     const std::function<void()>& body) {
  return draw_card(
      ui, title, [&] { return badge; }, elevated, body);
}

Rect instrument_card(const UiContext& ui, std::string_view title,
                     const std::function<std::string_view()>& badge_after_body, bool elevated,
                     const std::function<void()>& body) {
  return draw_card(
      ui, title, [&]() -> std::optional<std::string_view> { return badge_after_body(); }, elevated,
      body);
}

}  // namespace corvane
