#include "tray/win32/tray_icon.h"

#include <cstring>

#include "core/text_format.h"
#include "core/wide_string.h"
#include "platform/win32/win32_error.h"

namespace corvane {
namespace {

constexpr wchar_t kWindowClass[] = L"CorvaneTrayWindow";
constexpr UINT kStatusItemId = 100;
constexpr UINT kIconId = 1;

std::wstring widen(std::string_view text) {
  const WideBuffer wide = to_wide(text);
  return std::wstring(reinterpret_cast<const wchar_t*>(wide.data()), wide.size() - 1);
}

struct MenuEntry {
  TrayMenuItem item;
  UINT id;
};
constexpr MenuEntry kMenuIds[] = {
    {TrayMenuItem::Open, 1},         {TrayMenuItem::AutoAdaptive, 2}, {TrayMenuItem::Conservative, 3},
    {TrayMenuItem::MaxCooling, 4},   {TrayMenuItem::ManualOverride, 5},
    {TrayMenuItem::SafeStockReset, 6}, {TrayMenuItem::Quit, 7},
};

HMENU build_menu() {
  HMENU policies = CreatePopupMenu();
  HMENU menu = CreatePopupMenu();
  if (!policies || !menu) return menu;
  // An append failure leaves the menu without the entries from there on.
  const bool submenu_ok =
      AppendMenuW(policies, MF_STRING, 2, widen("Auto Adaptive (Recommended)").c_str()) &&
      AppendMenuW(policies, MF_STRING, 3, L"Conservative") &&
      AppendMenuW(policies, MF_STRING, 4, L"Max Cooling") &&
      AppendMenuW(policies, MF_STRING, 5, L"Manual Override");
  (void)submenu_ok;
  (void)(AppendMenuW(menu, MF_STRING | MF_GRAYED, kStatusItemId, widen(kTrayStatusItem).c_str()) &&
         AppendMenuW(menu, MF_SEPARATOR, 0, nullptr) &&
         AppendMenuW(menu, MF_STRING, 1, L"Open Corvane Launcher") &&
         AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(policies), L"Quick Thermal Policy") &&
         AppendMenuW(menu, MF_STRING, 6, L"Emergency Safe Stock Reset") &&
         AppendMenuW(menu, MF_SEPARATOR, 0, nullptr) &&
         AppendMenuW(menu, MF_STRING, 7, L"Quit Corvane Daemon"));
  return menu;
}

bool register_window_class() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;  // replaced per window below
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kWindowClass;
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return registered;
}

}  // namespace

Result<HICON> make_icon_handle(const AppIcon& icon) {
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = AppIcon::width;
  header.bV5Height = -AppIcon::height;  // rows from the top
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                    &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!colour || !bits) return make_error(format("tray icon rgba: {}", win32::last_error_text()));
  auto* out = static_cast<std::uint8_t*>(bits);
  for (std::size_t i = 0; i < icon.rgba.size(); i += 4) {  // RGBA -> BGRA
    out[i] = icon.rgba[i + 2];
    out[i + 1] = icon.rgba[i + 1];
    out[i + 2] = icon.rgba[i];
    out[i + 3] = icon.rgba[i + 3];
  }
  HBITMAP mask = CreateBitmap(AppIcon::width, AppIcon::height, 1, 1, nullptr);
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = colour;
  info.hbmMask = mask;
  HICON handle = mask ? CreateIconIndirect(&info) : nullptr;
  const DWORD error = GetLastError();
  DeleteObject(colour);
  if (mask) DeleteObject(mask);
  if (!handle) return make_error(format("tray icon rgba: {}", win32::error_text(error)));
  return handle;
}

UINT TrayIcon::menu_item_id(TrayMenuItem item) {
  for (const MenuEntry& e : kMenuIds) {
    if (e.item == item) return e.id;
  }
  return 0;
}

Result<std::unique_ptr<TrayIcon>> TrayIcon::create(const AppIcon& icon, Handlers handlers,
                                                   NotifyIconFunction notify) {
  auto image = make_icon_handle(icon);
  if (!image) return make_error(image.error());
  std::unique_ptr<TrayIcon> tray(new TrayIcon());
  tray->icon_ = *image;
  tray->handlers_ = std::move(handlers);
  tray->notify_ = notify ? std::move(notify) : NotifyIconFunction(Shell_NotifyIconW);
  tray->tooltip_ = widen(kTrayTooltip);
  tray->taskbar_created_ = RegisterWindowMessageW(L"TaskbarCreated");

  if (!register_window_class()) {
    return make_error(format("create tray icon: {}", win32::last_error_text()));
  }
  // A message-only window would not receive the broadcast "TaskbarCreated", so this is
  // an ordinary window that is never shown.
  tray->window_ = CreateWindowExW(0, kWindowClass, L"Corvane tray", WS_OVERLAPPED, 0, 0, 0, 0, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!tray->window_) return make_error(format("create tray icon: {}", win32::last_error_text()));
  SetWindowLongPtrW(tray->window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(tray.get()));
  SetWindowLongPtrW(tray->window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TrayIcon::window_proc));
  tray->menu_ = build_menu();
  if (!tray->add_icon()) {
    return make_error(format("create tray icon: {}", "Shell_NotifyIconW(NIM_ADD) failed"));
  }
  return tray;
}

bool TrayIcon::add_icon() {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window_;
  data.uID = kIconId;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kCallbackMessage;
  data.hIcon = icon_;
  wcsncpy(data.szTip, tooltip_.c_str(), ARRAYSIZE(data.szTip) - 1);
  return notify_(NIM_ADD, &data) != FALSE;
}

TrayIcon::~TrayIcon() {
  if (window_) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window_;
    data.uID = kIconId;
    if (notify_) notify_(NIM_DELETE, &data);
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  if (menu_) DestroyMenu(menu_);
  if (icon_) DestroyIcon(icon_);
}

Status TrayIcon::set_tooltip(std::string_view text) {
  tooltip_ = widen(text);
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window_;
  data.uID = kIconId;
  data.uFlags = NIF_TIP;
  wcsncpy(data.szTip, tooltip_.c_str(), ARRAYSIZE(data.szTip) - 1);
  if (!notify_(NIM_MODIFY, &data)) return make_error("Shell_NotifyIconW(NIM_MODIFY) failed");
  return ok_status();
}

Status TrayIcon::set_status_text(std::string_view text) {
  const std::wstring wide = widen(text);
  if (!ModifyMenuW(menu_, kStatusItemId, MF_BYCOMMAND | MF_STRING | MF_GRAYED, kStatusItemId,
                   wide.c_str())) {
    return make_error(win32::last_error_text());
  }
  return ok_status();
}

std::string TrayIcon::status_text() const {
  wchar_t buffer[256] = {};
  const int n = GetMenuStringW(menu_, kStatusItemId, buffer, 256, MF_BYCOMMAND);
  return from_wide(reinterpret_cast<const char16_t*>(buffer), static_cast<std::size_t>(n > 0 ? n : 0));
}

void TrayIcon::show_menu() {
  if (!menu_) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  // Without the foreground the menu would not close when the user clicks elsewhere.
  SetForegroundWindow(window_);
  TrackPopupMenu(menu_, TPM_RIGHTBUTTON | TPM_BOTTOMALIGN, cursor.x, cursor.y, 0, window_, nullptr);
  PostMessageW(window_, WM_NULL, 0, 0);
}

LRESULT CALLBACK TrayIcon::window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* tray = reinterpret_cast<TrayIcon*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (tray) return tray->handle(message, wparam, lparam);
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT TrayIcon::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kCallbackMessage) {
    const UINT mouse = LOWORD(lparam);
    auto report = [&](TrayIconEventKind kind, TrayMouseButton button) {
      if (handlers_.on_icon_event) handlers_.on_icon_event(kind, button);
    };
    switch (mouse) {
      case WM_LBUTTONDOWN: report(TrayIconEventKind::ButtonDown, TrayMouseButton::Left); break;
      case WM_LBUTTONUP:
        report(TrayIconEventKind::ButtonUp, TrayMouseButton::Left);
        show_menu();  // the menu also opens on a left click
        break;
      case WM_LBUTTONDBLCLK: report(TrayIconEventKind::DoubleClick, TrayMouseButton::Left); break;
      case WM_RBUTTONDOWN: report(TrayIconEventKind::ButtonDown, TrayMouseButton::Right); break;
      case WM_RBUTTONUP:
        report(TrayIconEventKind::ButtonUp, TrayMouseButton::Right);
        show_menu();
        break;
      case WM_MBUTTONUP: report(TrayIconEventKind::ButtonUp, TrayMouseButton::Middle); break;
      case WM_MOUSEMOVE: report(TrayIconEventKind::Move, TrayMouseButton::Left); break;
      default: break;
    }
    return 0;
  }
  if (message == WM_COMMAND && HIWORD(wparam) == 0) {
    const UINT id = LOWORD(wparam);
    for (const MenuEntry& e : kMenuIds) {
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
  return DefWindowProcW(window_, message, wparam, lparam);
}

}  // namespace corvane
