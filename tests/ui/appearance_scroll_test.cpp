// The APPEARANCE page in a window of the first size, scrolled as a user scrolls it: the
// theme JSON field stays in the tree wherever the page is scrolled to (marked offscreen
// while out of view), and the outcome of an export shows within the view.

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "support/headless_window.h"
#include "ui/access/access_snapshot.h"

namespace corvane {
namespace {

using test::HeadlessWindow;

constexpr std::string_view kExported = "Exported active 20-token palette to JSON below.";

std::size_t text_fields(const AccessSnapshot& tree) {
  std::size_t count = 0;
  for (const AccessNode& n : tree.nodes()) count += n.role == AccessRole::TextField ? 1 : 0;
  return count;
}

const AccessNode* button(const AccessTree& access, std::string_view label) {
  for (const AccessNode& n : access.nodes()) {
    if (n.role == AccessRole::Button && n.label == label) return &n;
  }
  return nullptr;
}

// The drawn text of the export's outcome (the live region's child names it).
const AccessNode* outcome_text(const AccessTree& access) {
  for (const AccessNode& n : access.nodes()) {
    if (n.role == AccessRole::Label && n.label == kExported) return &n;
  }
  return nullptr;
}

bool within(const Rect& inner, const Rect& outer) {
  return inner.min.y >= outer.min.y && inner.max.y <= outer.max.y;
}

TEST(AppearanceScrolled, TheThemeJsonFieldStaysInTheTreeMarkedOffscreen) {
  HeadlessWindow window;
  for (int i = 0; i < 3; ++i) window.frame(Page::Appearance);
  const std::size_t fields = text_fields(*AccessSnapshot::make(window.access(), 1.0f, 1));
  ASSERT_EQ(fields, 21u);  // the 20 hex fields and the theme JSON field

  // Twelve notches of the wheel over the page.
  const Rect view = window.page_view();
  window.input().push(InputEvent::mouse_move(view.center().x, view.center().y));
  for (int i = 0; i < 12; ++i) window.input().push(InputEvent::wheel(0.0f, -1.0f));
  window.frames_until_replayed(Page::Appearance);
  ASSERT_GT(window.page_scroll(), 0.0f);

  const auto tree = AccessSnapshot::make(window.access(), 1.0f, 2);
  EXPECT_EQ(text_fields(*tree), fields);
  const AccessNode* json = window.access().find_by_label("Theme JSON");
  ASSERT_NE(json, nullptr);
  ASSERT_NE(tree->find(json->id), nullptr);
  EXPECT_EQ(json->role, AccessRole::TextField);
  EXPECT_FALSE(json->bounds.overlaps(window.page_view()));
  EXPECT_TRUE(tree->find(json->id)->offscreen);
}

// Scrolled so that the export button shows at the bottom of the view (as one scrolls down
// to it) or at its top: the outcome of pressing it is in the view afterwards.
TEST(AppearanceScrolled, AnExportShowsItsOutcomeWithinTheView) {
  enum class Where { Bottom, Top };
  for (const Where where : {Where::Bottom, Where::Top}) {
    const std::string name = where == Where::Bottom ? "button at the bottom" : "button at the top";
    HeadlessWindow window;
    for (int i = 0; i < 3; ++i) window.frame(Page::Appearance);
    const AccessNode* export_button = button(window.access(), "EXPORT THEME JSON");
    ASSERT_NE(export_button, nullptr);
    const Rect view = window.page_view();
    const float scroll = where == Where::Bottom ? export_button->bounds.max.y - view.max.y + 2.0f
                                                : export_button->bounds.min.y - view.min.y - 2.0f;
    window.scroll_page(scroll);
    for (int i = 0; i < 2; ++i) window.frame(Page::Appearance);
    export_button = button(window.access(), "EXPORT THEME JSON");
    ASSERT_NE(export_button, nullptr);
    ASSERT_TRUE(within(export_button->bounds, window.page_view())) << name;

    const Vec2 at = export_button->bounds.center();
    window.input().push(InputEvent::mouse_move(at.x, at.y));
    window.input().push(InputEvent::mouse_button(MouseButton::Left, true));
    window.input().push(InputEvent::mouse_button(MouseButton::Left, false));
    window.frames_until_replayed(Page::Appearance, 3);
    ASSERT_FALSE(window.view_state().theme_json_text.empty()) << name;

    const AccessNode* outcome = outcome_text(window.access());
    ASSERT_NE(outcome, nullptr) << name;
    EXPECT_TRUE(within(outcome->bounds, window.page_view()))
        << name << ": outcome at " << outcome->bounds.min.y << ".." << outcome->bounds.max.y
        << ", view " << window.page_view().min.y << ".." << window.page_view().max.y;
  }
}

// An outcome is brought into view once: scrolled away from it afterwards, the view stays
// where the user scrolled it, frame after frame.
TEST(AppearanceScrolled, AfterAnOutcomeTheViewStaysWhereItIsScrolled) {
  HeadlessWindow window;
  for (int i = 0; i < 3; ++i) window.frame(Page::Appearance);
  const AccessNode* export_button = button(window.access(), "EXPORT THEME JSON");
  ASSERT_NE(export_button, nullptr);
  ASSERT_TRUE(within(export_button->bounds, window.page_view()));
  const Vec2 at = export_button->bounds.center();
  window.input().push(InputEvent::mouse_move(at.x, at.y));
  window.input().push(InputEvent::mouse_button(MouseButton::Left, true));
  window.input().push(InputEvent::mouse_button(MouseButton::Left, false));
  window.frames_until_replayed(Page::Appearance, 3);
  ASSERT_NE(outcome_text(window.access()), nullptr);

  // Twelve notches of the wheel down the page, past the outcome.
  const Rect view = window.page_view();
  window.input().push(InputEvent::mouse_move(view.center().x, view.center().y));
  for (int i = 0; i < 12; ++i) window.input().push(InputEvent::wheel(0.0f, -1.0f));
  window.frames_until_replayed(Page::Appearance);
  const float scrolled = window.page_scroll();
  ASSERT_GT(scrolled, 0.0f);
  const AccessNode* outcome = outcome_text(window.access());
  ASSERT_NE(outcome, nullptr);
  EXPECT_FALSE(outcome->bounds.overlaps(window.page_view()))
      << "outcome at " << outcome->bounds.min.y << ".." << outcome->bounds.max.y << ", view "
      << window.page_view().min.y << ".." << window.page_view().max.y;

  for (int i = 0; i < 5; ++i) window.frame(Page::Appearance);
  EXPECT_EQ(window.page_scroll(), scrolled);
}

}  // namespace
}  // namespace corvane
