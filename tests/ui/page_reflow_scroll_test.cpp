// A page the user scrolls while it reflows (a new UI scale) stays where the user scrolled
// it, though an element the user focused was being kept in place; at the narrowest window
// (880 x 600) and a UI scale of 150 %, as the user sets it.

#include <gtest/gtest.h>

#include <string_view>

#include "support/headless_window.h"

namespace corvane {
namespace {

using test::HeadlessWindow;

constexpr std::string_view kRestoreStock = "Restore stock clocks/voltages on clean daemon quit";

TEST(PageReflowScroll, AUserScrollDuringAReflowStaysWhereTheUserPutIt) {
  HeadlessWindow window(600.0f, 880.0f);
  window.config().a11y.ui_scale = 1.5f;
  for (int i = 0; i < 4; ++i) window.frame(Page::Settings);

  // A click gives the check box the keyboard focus: the user's element, kept in place
  // when the page reflows.
  const AccessNode* box = window.access().find_by_label(kRestoreStock);
  ASSERT_NE(box, nullptr);
  const float zoom = 1.5f;
  const Vec2 at = box->bounds.center();
  window.input().push(InputEvent::mouse_move(at.x * zoom, at.y * zoom));
  window.input().push(InputEvent::mouse_button(MouseButton::Left, true));
  window.input().push(InputEvent::mouse_button(MouseButton::Left, false));
  window.frames_until_replayed(Page::Settings, 2);

  // A new scale reflows the page; in the frames that follow the user scrolls to the bottom.
  const float width = window.page_view().width();
  window.config().a11y.ui_scale = 1.25f;
  for (int i = 0; i < 6 && window.page_view().width() == width; ++i) window.frame(Page::Settings);
  ASSERT_NE(window.page_view().width(), width) << "the page reflowed";
  window.scroll_page(1.0e6f);
  for (int i = 0; i < 6; ++i) window.frame(Page::Settings);
  EXPECT_GT(window.page_scroll(), 0.0f) << "the page stays scrolled down";
}

// The element keyboard navigation picks by itself when the window opens (the page's first)
// was never the user's: a reflow keeps it in place no more than any other.
TEST(PageReflowScroll, AReflowKeepsNoElementTheUserNeverFocused) {
  HeadlessWindow window(600.0f, 880.0f);
  window.config().a11y.ui_scale = 1.5f;
  for (int i = 0; i < 4; ++i) window.frame(Page::Settings);
  window.scroll_page(1.0e6f);
  for (int i = 0; i < 6; ++i) window.frame(Page::Settings);
  ASSERT_GT(window.page_scroll(), 0.0f);

  window.config().a11y.ui_scale = 1.25f;
  for (int i = 0; i < 8; ++i) window.frame(Page::Settings);
  // Still at the bottom: its last button shows.
  const AccessNode* quit = window.access().find_by_label("QUIT DAEMON & RESTORE STOCK");
  ASSERT_NE(quit, nullptr);
  EXPECT_TRUE(quit->bounds.overlaps(window.page_view()))
      << "scrolled to " << window.page_scroll() << ", the button at " << quit->bounds.min.y
      << ", the view from " << window.page_view().min.y << " to " << window.page_view().max.y;
}

}  // namespace
}  // namespace corvane
