/*
 * Tests the tray icon with a recording function in place of the shell's notification call. The
 * fixture's make() passes handlers that log icon events and menu choices, and a shell function
 * that logs each message and the latest tooltip. Tests post window messages to the icon's message
 * window and drain this thread's queue, so the handlers run before the checks. One test uses the
 * real shell and checks only how a failure is reported.
 */
#include "tray/win32/tray_icon.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane {
namespace {

struct Recorded {
  std::vector<DWORD> messages;
  std::wstring last_tip;
};

struct TrayFixture : ::testing::Test {
  Recorded recorded;
  std::vector<std::pair<TrayIconEventKind, TrayMouseButton>> icon_events;
  std::vector<TrayMenuItem> menu_items;

  // On failure it marks the test failed with EXPECT and returns nullptr, so each caller ASSERTs on
  // the pointer.
  std::unique_ptr<TrayIcon> make() {
    TrayIcon::Handlers handlers;
    handlers.on_icon_event = [this](TrayIconEventKind k, TrayMouseButton b) {
      icon_events.emplace_back(k, b);
    };
    handlers.on_menu_item = [this](TrayMenuItem item) { menu_items.push_back(item); };
    auto tray =
        TrayIcon::create(make_app_icon(), handlers, [this](DWORD message, NOTIFYICONDATAW* data) {
          recorded.messages.push_back(message);
          // szTip is only meaningful when NIF_TIP is set, so last_tip follows only the calls that
          // change the tooltip.
          if (data->uFlags & NIF_TIP) recorded.last_tip = data->szTip;
          return TRUE;
        });
    EXPECT_TRUE(tray.ok());
    return tray.ok() ? std::move(tray).value() : nullptr;
  }

  // Drains everything queued without blocking. The message window belongs to this thread, so
  // posted messages are dispatched here.
  static void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
};

TEST_F(TrayFixture, AddsIconWithTooltipAndRemovesItOnDestruction) {
  {
    auto tray = make();
    ASSERT_TRUE(tray);
    // Creation sends exactly one message, the add.
    ASSERT_EQ(recorded.messages, std::vector<DWORD>{NIM_ADD});
    EXPECT_EQ(recorded.last_tip, L"Corvane \u2014 Auto Undervolt Daemon");
    ASSERT_TRUE(tray->set_tooltip("Corvane: 72.0 C").ok());
    EXPECT_EQ(recorded.last_tip, L"Corvane: 72.0 C");
  }
  // Destruction must remove the icon, and the removal is the last message sent.
  EXPECT_EQ(recorded.messages.back(), static_cast<DWORD>(NIM_DELETE));
}

TEST_F(TrayFixture, PostedMessagesReachTheHandlers) {
  auto tray = make();
  ASSERT_TRUE(tray);
  // In the tray callback the mouse message travels in lParam; the two posted here must come out as
  // two events, in this order.
  PostMessageW(tray->message_window(), TrayIcon::kCallbackMessage, 1, WM_LBUTTONDBLCLK);
  PostMessageW(tray->message_window(), TrayIcon::kCallbackMessage, 1, WM_LBUTTONDOWN);
  PostMessageW(tray->message_window(), WM_COMMAND, TrayIcon::menu_item_id(TrayMenuItem::MaxCooling),
               0);
  PostMessageW(tray->message_window(), WM_COMMAND, TrayIcon::menu_item_id(TrayMenuItem::Quit), 0);
  // This id produces no menu event, so exactly the two real choices reach on_menu_item.
  PostMessageW(tray->message_window(), WM_COMMAND, 100, 0);  // the disabled status item
  pump();
  ASSERT_EQ(icon_events.size(), 2u);
  EXPECT_EQ(icon_events[0].first, TrayIconEventKind::DoubleClick);
  EXPECT_EQ(icon_events[1].first, TrayIconEventKind::ButtonDown);
  EXPECT_EQ(menu_items, (std::vector<TrayMenuItem>{TrayMenuItem::MaxCooling, TrayMenuItem::Quit}));
}

TEST_F(TrayFixture, TaskbarRestartAddsIconAgain) {
  auto tray = make();
  ASSERT_TRUE(tray);
  // The shell broadcasts this registered message when the taskbar restarts, and the icon must add
  // itself again.
  PostMessageW(tray->message_window(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  pump();
  EXPECT_EQ(recorded.messages, (std::vector<DWORD>{NIM_ADD, NIM_ADD}));
}

TEST_F(TrayFixture, MenuLayoutAndStatusText) {
  auto tray = make();
  ASSERT_TRUE(tray);
  HMENU menu = tray->menu();
  // The menu has seven entries: a grayed status line at position 0 and the policies submenu at
  // position 3, which holds four entries.
  ASSERT_EQ(GetMenuItemCount(menu), 7);
  EXPECT_EQ(tray->status_text(), "Corvane \xE2\x80\x94 Background Daemon Active");
  EXPECT_TRUE(GetMenuState(menu, 0, MF_BYPOSITION) & MF_GRAYED);
  HMENU policies = GetSubMenu(menu, 3);
  ASSERT_NE(policies, nullptr);
  EXPECT_EQ(GetMenuItemCount(policies), 4);
  wchar_t text[64] = {};
  GetMenuStringW(policies, 0, text, 64, MF_BYPOSITION);
  EXPECT_EQ(std::wstring(text), L"Auto Adaptive (Recommended)");
  ASSERT_TRUE(tray->set_status_text("Corvane: DEEP UV").ok());
  EXPECT_EQ(tray->status_text(), "Corvane: DEEP UV");
}

TEST(TrayIconReal, FailureIsReportedAsText) {
  // Where the notification area refuses the icon (a bare X display), creation reports
  // the error instead of failing silently; where it works, the icon is removed again.
  auto tray = TrayIcon::create(make_app_icon(), {});
  if (!tray.ok()) {
    // rfind with position 0 tests only for the prefix, whatever error text follows it.
    EXPECT_EQ(tray.error().rfind("create tray icon: ", 0), 0u) << tray.error();
  }
}

}  // namespace
}  // namespace corvane
