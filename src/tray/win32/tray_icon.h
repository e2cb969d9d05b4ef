#pragma once
// The notification-area icon with its context menu: a hidden message window receives the
// icon's callbacks and the menu's commands on the thread that built it, and the icon is
// added again when Explorer restarts ("TaskbarCreated"). Destroying the object removes
// the icon.

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/result.h"
#include "platform/win32/gui_handles.h"
#include "tray/app_icon.h"
#include "tray/tray_command.h"

namespace corvane {

// Shell_NotifyIconW, replaceable so that tests can run where no notification area exists.
using NotifyIconFunction = std::function<BOOL(DWORD message, NOTIFYICONDATAW* data)>;

class TrayIcon {
 public:
  struct Handlers {
    std::function<void(TrayIconEventKind, TrayMouseButton)> on_icon_event;
    std::function<void(TrayMenuItem)> on_menu_item;
  };

  // Errors: "tray icon rgba: {}" when the image cannot be made, "create tray icon: {}"
  // when the icon cannot be added.
  static Result<std::unique_ptr<TrayIcon>> create(const AppIcon& icon, Handlers handlers,
                                                  NotifyIconFunction notify = nullptr);
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  Status set_tooltip(std::string_view text);
  // Replaces the text of the disabled status item at the top of the menu.
  Status set_status_text(std::string_view text);
  std::string status_text() const;

  HWND message_window() const { return window_.get(); }
  HMENU menu() const { return menu_.get(); }
  // The message the icon posts to the message window (lParam carries the mouse message).
  static constexpr UINT kCallbackMessage = WM_APP + 1;
  static UINT menu_item_id(TrayMenuItem item);

 private:
  TrayIcon() = default;
  static LRESULT CALLBACK window_proc(HWND, UINT, WPARAM, LPARAM);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  void show_menu();
  bool add_icon();

  // Declared in the reverse order of release: the window goes first, the icon last.
  win32::UniqueIcon icon_;
  win32::UniqueMenu menu_;
  win32::UniqueWindow window_;
  UINT taskbar_created_ = 0;
  std::wstring tooltip_;
  Handlers handlers_;
  NotifyIconFunction notify_;
};

}  // namespace corvane
