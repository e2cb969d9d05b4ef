/*
 * Puts an icon in the Windows notification area with a context menu and routes its mouse callbacks
 * and menu commands to the handlers given at creation. create builds the icon image, registers the
 * window class once per process, makes a hidden window whose user data points at the TrayIcon,
 * swaps its procedure to window_proc, builds the menu and adds the icon through the notify
 * function. window_proc forwards to handle while that pointer is set, and the destructor clears
 * it. The kMenuEntries table is read by build_menu, menu_item_id and handle, so an id means the
 * same item in all three.
 */
#include "tray/win32/tray_icon.h"

#include <cstdint>
#include <cstring>

#include "core/text_format.h"
#include "core/wide_string.h"
#include "platform/win32/rgba_icon.h"
#include "platform/win32/wide_ptr.h"
#include "platform/win32/win32_error.h"

namespace corvane {
namespace {

constexpr wchar_t kWindowClass[] = L"CorvaneTrayWindow";
// Kept apart from the table's ids 1 to 7, so handle never maps it to a menu item and ModifyMenuW
// by command finds only the status item.
constexpr UINT kStatusItemId = 100;
// The icon's uID: add_icon, set_tooltip and the destructor pass it with the same window so the
// shell treats them as one icon.
constexpr UINT kIconId = 1;

// The menu's actionable items in menu order, with their command ids (a WM_COMMAND
// carries the id back) and where each sits.
enum class Place : std::uint8_t { Menu, PolicySubmenu, MenuAfterSeparator };
struct MenuEntry {
  TrayMenuItem item;
  UINT id;
  const wchar_t* label;
  Place place;
};
// Ids must be distinct and nonzero. handle stops at the first match, menu_item_id uses 0 for an
// item not listed, and handle reads the id back from LOWORD(wparam).
constexpr MenuEntry kMenuEntries[] = {
    {TrayMenuItem::Open, 1, L"Open Corvane Launcher", Place::Menu},
    {TrayMenuItem::AutoAdaptive, 2, L"Auto Adaptive (Recommended)", Place::PolicySubmenu},
    {TrayMenuItem::Conservative, 3, L"Conservative", Place::PolicySubmenu},
    {TrayMenuItem::MaxCooling, 4, L"Max Cooling", Place::PolicySubmenu},
    {TrayMenuItem::ManualOverride, 5, L"Manual Override", Place::PolicySubmenu},
    {TrayMenuItem::SafeStockReset, 6, L"Emergency Safe Stock Reset", Place::Menu},
    {TrayMenuItem::Quit, 7, L"Quit Corvane Daemon", Place::MenuAfterSeparator},
};

// The disabled status item, a separator, then the entries of the table; the policies
// sit in a submenu where the first of them stands. An append failure leaves the menu
// without the entries from there on.
win32::UniqueMenu build_menu() {
  win32::UniqueMenu menu(CreatePopupMenu());
  win32::UniqueMenu policies(CreatePopupMenu());
  // If either popup fails, the menu (possibly null) is returned and any created submenu is
  // destroyed by its owner. show_menu returns early on a null menu.
  if (!menu || !policies) return menu;
  // The raw handle is kept because policies.release() empties the owner while later policy entries
  // still go into the submenu.
  HMENU policies_handle = policies.get();
  if (!AppendMenuW(menu.get(), MF_STRING | MF_GRAYED, kStatusItemId,
                   win32::widen(kTrayStatusItem).c_str()) ||
      !AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr)) {
    return menu;
  }
  for (const MenuEntry& e : kMenuEntries) {
    bool appended = false;
    switch (e.place) {
      case Place::Menu: appended = AppendMenuW(menu.get(), MF_STRING, e.id, e.label); break;
      case Place::PolicySubmenu:
        if (policies) {  // the first policy places the submenu, which the menu then owns
          if (!AppendMenuW(menu.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(policies_handle),
                           L"Quick Thermal Policy")) {
            return menu;
          }
          // Ownership passes only after the append succeeds. If it failed, the owner destroys the
          // submenu on return. After it succeeds, destroying the menu takes the submenu with it.
          policies.release();
        }
        appended = AppendMenuW(policies_handle, MF_STRING, e.id, e.label);
        break;
      case Place::MenuAfterSeparator:
        appended = AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr) &&
                   AppendMenuW(menu.get(), MF_STRING, e.id, e.label);
        break;
    }
    // A failed append ends the loop, so every entry after it is missing.
    if (!appended) break;
  }
  return menu;
}

bool register_window_class() {
  // A function-local static is initialised once, thread-safely, and a failed registration is
  // cached too, so it is never retried in this process.
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // Messages sent during CreateWindowExW, before the user data holds the TrayIcon, get default
    // handling.
    wc.lpfnWndProc = DefWindowProcW;  // replaced per window below
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kWindowClass;
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return registered;
}

}  // namespace

// Linear search over the table; for example Quit gives 7.
UINT TrayIcon::menu_item_id(TrayMenuItem item) {
  for (const MenuEntry& e : kMenuEntries) {
    if (e.item == item) return e.id;
  }
  return 0;
}

Result<std::unique_ptr<TrayIcon>> TrayIcon::create(const AppIcon& icon, Handlers handlers,
                                                   NotifyIconFunction notify) {
  auto image = win32::make_icon(to_rgba_image(icon));
  if (!image) return make_error(format("tray icon rgba: {}", image.error()));
  std::unique_ptr<TrayIcon> tray(new TrayIcon());
  tray->icon_ = std::move(*image);
  tray->handlers_ = std::move(handlers);
  // An empty function falls back to the shell's own call, so notify_ is set for every created
  // object.
  tray->notify_ = notify ? std::move(notify) : NotifyIconFunction(Shell_NotifyIconW);
  tray->tooltip_ = win32::widen(kTrayTooltip);
  // A failure gives 0, which handle excludes so that no message matches it.
  tray->taskbar_created_ = RegisterWindowMessageW(L"TaskbarCreated");

  if (!register_window_class()) {
    return make_error(format("create tray icon: {}", win32::last_error_text()));
  }
  // A message-only window would not receive the broadcast "TaskbarCreated", so this is
  // an ordinary window that is never shown.
  tray->window_.reset(CreateWindowExW(0, kWindowClass, L"Corvane tray", WS_OVERLAPPED, 0, 0, 0, 0,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
  // On this and every later error return, the unique_ptr destroys the object and its destructor
  // runs.
  if (!tray->window_) return make_error(format("create tray icon: {}", win32::last_error_text()));
  // The user data is set before the procedure is swapped, so the first message that reaches
  // window_proc already finds the object.
  SetWindowLongPtrW(tray->window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(tray.get()));
  SetWindowLongPtrW(tray->window_.get(), GWLP_WNDPROC,
                    reinterpret_cast<LONG_PTR>(&TrayIcon::window_proc));
  // A null or partial menu is not an error: the icon is still added.
  tray->menu_ = build_menu();
  if (!tray->add_icon()) {
    return make_error(format("create tray icon: {}", "Shell_NotifyIconW(NIM_ADD) failed"));
  }
  return tray;
}

bool TrayIcon::add_icon() {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window_.get();
  data.uID = kIconId;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kCallbackMessage;
  data.hIcon = icon_.get();
  // At most size − 1 characters are copied, and the zero-initialised last element terminates the
  // text, so an overlong tooltip is cut.
  wcsncpy(data.szTip, tooltip_.c_str(), ARRAYSIZE(data.szTip) - 1);
  return notify_(NIM_ADD, &data) != FALSE;
}

TrayIcon::~TrayIcon() {
  if (window_) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window_.get();
    data.uID = kIconId;
    if (notify_) notify_(NIM_DELETE, &data);
    // The window outlives this object by a moment: its procedure must not reach it.
    SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
  }
  // The owners release the window, then the menu, then the icon.
}

Status TrayIcon::set_tooltip(std::string_view text) {
  // Stored before the call, so a re-add after an Explorer restart shows the latest text even if
  // NIM_MODIFY fails.
  tooltip_ = win32::widen(text);
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window_.get();
  data.uID = kIconId;
  // Only the tip is updated; the icon and callback message stay as added.
  data.uFlags = NIF_TIP;
  wcsncpy(data.szTip, tooltip_.c_str(), ARRAYSIZE(data.szTip) - 1);
  if (!notify_(NIM_MODIFY, &data)) return make_error("Shell_NotifyIconW(NIM_MODIFY) failed");
  return ok_status();
}

Status TrayIcon::set_status_text(std::string_view text) {
  const std::wstring wide = win32::widen(text);
  // The new flags replace the item's old ones, so MF_GRAYED is given again to keep it disabled. A
  // null menu makes this fail and report the error.
  if (!ModifyMenuW(menu_.get(), kStatusItemId, MF_BYCOMMAND | MF_STRING | MF_GRAYED, kStatusItemId,
                   wide.c_str())) {
    return make_error(win32::last_error_text());
  }
  return ok_status();
}

std::string TrayIcon::status_text() const {
  // Text longer than 255 characters comes back cut, and a failure (n of 0) yields an empty string.
  wchar_t buffer[256] = {};
  const int n = GetMenuStringW(menu_.get(), kStatusItemId, buffer, 256, MF_BYCOMMAND);
  return from_wide(reinterpret_cast<const char16_t*>(buffer),
                   static_cast<std::size_t>(n > 0 ? n : 0));
}

void TrayIcon::show_menu() {
  if (!menu_) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  // Without the foreground the menu would not close when the user clicks elsewhere.
  SetForegroundWindow(window_.get());
  // With window_ as owner, a chosen item arrives as WM_COMMAND through window_proc. The call
  // returns once the menu closes.
  TrackPopupMenu(menu_.get(), TPM_RIGHTBUTTON | TPM_BOTTOMALIGN, cursor.x, cursor.y, 0,
                 window_.get(), nullptr);
  PostMessageW(window_.get(), WM_NULL, 0, 0);
}

LRESULT CALLBACK TrayIcon::window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // After the destructor has cleared the user data, every message falls through to the default
  // procedure.
  auto* tray = reinterpret_cast<TrayIcon*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (tray) return tray->handle(message, wparam, lparam);
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT TrayIcon::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kCallbackMessage) {
    // The icon's callback carries the mouse message in the low word of lParam.
    const UINT mouse = LOWORD(lparam);
    auto report = [&](TrayIconEventKind kind, TrayMouseButton button) {
      if (handlers_.on_icon_event) handlers_.on_icon_event(kind, button);
    };
    switch (mouse) {
      case WM_LBUTTONDOWN: report(TrayIconEventKind::ButtonDown, TrayMouseButton::Left); break;
      case WM_LBUTTONUP:
        report(TrayIconEventKind::ButtonUp, TrayMouseButton::Left);
        // The handler sees the button-up before the menu opens.
        show_menu();  // the menu also opens on a left click
        break;
      case WM_LBUTTONDBLCLK: report(TrayIconEventKind::DoubleClick, TrayMouseButton::Left); break;
      case WM_RBUTTONDOWN: report(TrayIconEventKind::ButtonDown, TrayMouseButton::Right); break;
      case WM_RBUTTONUP:
        report(TrayIconEventKind::ButtonUp, TrayMouseButton::Right);
        show_menu();
        break;
      case WM_MBUTTONUP: report(TrayIconEventKind::ButtonUp, TrayMouseButton::Middle); break;
      // Move carries Left only because the event needs a button value.
      case WM_MOUSEMOVE: report(TrayIconEventKind::Move, TrayMouseButton::Left); break;
      default: break;
    }
    return 0;
  }
  // A high word of 0 marks a menu command. Ids not in the table, such as 100, are swallowed with
  // 0.
  if (message == WM_COMMAND && HIWORD(wparam) == 0) {
    const UINT id = LOWORD(wparam);
    for (const MenuEntry& e : kMenuEntries) {
      if (e.id == id) {
        if (handlers_.on_menu_item) handlers_.on_menu_item(e.item);
        break;
      }
    }
    return 0;
  }
  if (taskbar_created_ != 0 && message == taskbar_created_) {
    add_icon();  // Explorer restarted: the notification area forgot the icon
    return 0;
  }
  // window_ is the window this procedure was installed on, since only that window holds the
  // pointer.
  return DefWindowProcW(window_.get(), message, wparam, lparam);
}

}  // namespace corvane
