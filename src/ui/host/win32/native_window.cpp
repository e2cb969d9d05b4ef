/*
 * Creates and runs the Win32 window that Dear ImGui draws into, and turns its window messages into
 * queued input and flags for the frame loop. create registers the class, builds the window and
 * places it; from then on window_procedure finds the NativeWindow through GWLP_USERDATA and sends
 * each message to handle. handle pushes input into input_ through record and sets wake_, exposed_
 * and close_requested_, which the frame loop reads and clears with the take_ methods. While the
 * system runs its own move or size loop, a timer and WM_SIZE call modal_tick_ so that frames keep
 * being drawn. apply and run_pointer_operation carry out the frames' viewport commands.
 */
#include "ui/host/win32/native_window.h"

#include "platform/win32/wide_ptr.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/text_format.h"
#include "core/wide_string.h"
#include "platform/win32/rgba_icon.h"
#include "platform/win32/win32_error.h"
#include "ui/host/first_window_rect.h"
#include "ui/virtual_keys.h"

namespace corvane::win32 {
namespace {

// The timer id that WM_TIMER checks, so that timers with other ids go to the default procedure.
constexpr UINT_PTR kModalTimer = 1;
// 16 ms gives roughly 60 modal ticks a second while the system's move or size loop runs.
constexpr UINT kModalTimerMs = 16;

// Windows 10 functions, looked up at run time (older systems and Wine versions lack them).
UINT dpi_of_window(HWND hwnd) {
  using Fn = UINT(WINAPI*)(HWND);
  // Looked up once per process; a null fn means only the screen's DPI is used.
  static const Fn fn = reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  UINT dpi = 0;
  if (fn && hwnd) dpi = fn(hwnd);
  // Without GetDpiForWindow, or with no window yet (as in create), this falls back to the screen's
  // horizontal DPI.
  if (dpi == 0) {
    HDC screen = GetDC(nullptr);
    dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
  }
  // 96 if every source fails, so the scale becomes 1.0 and is never zero.
  return dpi == 0 ? 96 : dpi;
}

DWORD window_style(const WindowOptions& options) {
  DWORD style = 0;
  if (options.decorations) {
    style = WS_OVERLAPPEDWINDOW;
    // A decorated window that is not resizable keeps its caption and border but has no sizing edge
    // and no maximise button.
    if (!options.resizable) style &= ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
  } else {
    // The styles of a captioned, sizable window keep the system's behaviour (snapping,
    // minimising from the taskbar, the minimise animation), but WM_NCCALCSIZE gives the
    // whole window to the client area, so nothing of the system frame shows: the frames
    // draw their own title bar.
    style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    if (options.resizable) style |= WS_THICKFRAME | WS_MAXIMIZEBOX;
  }
  // These are added to both kinds of style, so that painting into this window leaves child and
  // sibling windows alone.
  return style | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
}

// Shift, Ctrl and Alt by side, as the replay expects them, and keypad Enter apart.
std::uint16_t sided_key(WPARAM w, LPARAM l) {
  // The extended-key flag separates right Ctrl, right Alt and keypad Enter from their left or main
  // counterparts.
  const bool extended = (HIWORD(l) & KF_EXTENDED) != 0;
  switch (w) {
    case VK_SHIFT: {
      // Shift carries no extended flag, so the scan code in bits 16 to 23 is mapped with
      // MAPVK_VSC_TO_VK_EX to tell VK_RSHIFT from left Shift.
      const UINT scan = (static_cast<UINT>(l) >> 16) & 0xFF;
      return MapVirtualKeyW(scan, MAPVK_VSC_TO_VK_EX) == VK_RSHIFT ? vk::rshift : vk::lshift;
    }
    case VK_CONTROL: return extended ? vk::rcontrol : vk::lcontrol;
    case VK_MENU: return extended ? vk::rmenu : vk::lmenu;
    case VK_RETURN: return extended ? vk::keypad_enter : vk::enter;
    // The caller passes only codes below 256, so the narrowing cast keeps the value.
    default: return static_cast<std::uint16_t>(w);
  }
}

// Maps a resize direction to the hit-test code that WM_NCLBUTTONDOWN treats as that edge or corner
// of the frame.
WPARAM hit_test_code(ResizeDirection direction) {
  switch (direction) {
    case ResizeDirection::North: return HTTOP;
    case ResizeDirection::South: return HTBOTTOM;
    case ResizeDirection::East: return HTRIGHT;
    case ResizeDirection::West: return HTLEFT;
    case ResizeDirection::NorthEast: return HTTOPRIGHT;
    case ResizeDirection::NorthWest: return HTTOPLEFT;
    case ResizeDirection::SouthEast: return HTBOTTOMRIGHT;
    case ResizeDirection::SouthWest: return HTBOTTOMLEFT;
  }
  // A value outside the enumeration falls back to a caption hit, which moves the window.
  return HTCAPTION;
}

// Any shape not listed, ImGuiMouseCursor_None included, becomes the arrow; set_cursor hides the
// cursor separately through hide_cursor_.
LPCWSTR system_cursor(ImGuiMouseCursor cursor) {
  switch (cursor) {
    case ImGuiMouseCursor_TextInput: return IDC_IBEAM;
    case ImGuiMouseCursor_ResizeAll: return IDC_SIZEALL;
    case ImGuiMouseCursor_ResizeEW: return IDC_SIZEWE;
    case ImGuiMouseCursor_ResizeNS: return IDC_SIZENS;
    case ImGuiMouseCursor_ResizeNESW: return IDC_SIZENESW;
    case ImGuiMouseCursor_ResizeNWSE: return IDC_SIZENWSE;
    case ImGuiMouseCursor_Hand: return IDC_HAND;
    case ImGuiMouseCursor_NotAllowed: return IDC_NO;
    default: return IDC_ARROW;
  }
}

}  // namespace

NativeWindow::NativeWindow(const WindowOptions& options)
    : options_(options), instance_(GetModuleHandleW(nullptr)) {
  // Each app name gets its own class, so windows of the same app share one class.
  const WideBuffer name = to_wide("CorvaneWindow:" + options.app_name);
  class_name_.assign(wide_ptr(name));
  // The arrow is what WM_SETCURSOR shows until set_cursor picks another shape.
  cursor_ = LoadCursorW(nullptr, IDC_ARROW);
}

Result<std::unique_ptr<NativeWindow>> NativeWindow::create(const WindowOptions& options) {
  // Built with new because the constructor is private.
  std::unique_ptr<NativeWindow> self(new NativeWindow(options));

  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = CS_OWNDC;  // OpenGL keeps one device context for the window's life
  window_class.lpfnWndProc = &NativeWindow::window_procedure;
  window_class.hInstance = self->instance_;
  // With no class cursor the system does not reset the shape on every move; WM_SETCURSOR sets it
  // instead.
  window_class.hCursor = nullptr;  // set per frame
  // The executable's own icon (resource 1, drawn by the build); none in a program
  // without one, such as the test programs.
  window_class.hIcon = LoadIconW(self->instance_, MAKEINTRESOURCEW(1));
  window_class.lpszClassName = self->class_name_.c_str();
  // An existing class is accepted, so a second window with the same app name reuses the
  // registration.
  if (!RegisterClassExW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return make_error(format("RegisterClassExW failed: {}", last_error_text()));
  }

  // Sized for the primary display first; corrected below for the monitor it lands on.
  const float scale = static_cast<float>(dpi_of_window(nullptr)) / 96.0f;
  // Example: at 144 dpi the scale is 144 / 96 = 1.5, and points_to_pixels converts the inner size
  // with that factor.
  RECT outer{0, 0, points_to_pixels(options.inner_size.width, scale),
             points_to_pixels(options.inner_size.height, scale)};
  const DWORD style = window_style(options);
  const DWORD ex_style = WS_EX_APPWINDOW;
  // Only a decorated window grows by its frame; an undecorated one is all client area, because
  // WM_NCCALCSIZE already returns 0 during creation.
  if (options.decorations) AdjustWindowRectEx(&outer, style, FALSE, ex_style);

  const WideBuffer title = to_wide(options.title);
  // self.get() becomes lpCreateParams, which WM_NCCREATE stores in the window's user data. The
  // position 0,0 is temporary until SetWindowPos below.
  HWND hwnd = CreateWindowExW(ex_style, self->class_name_.c_str(), wide_ptr(title), style, 0, 0,
                              outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                              self->instance_, self.get());
  if (hwnd == nullptr) return make_error(format("CreateWindowExW failed: {}", last_error_text()));
  // window_ is set only after CreateWindowExW returns, which is how window_procedure tells
  // creation-time messages apart.
  self->window_.reset(hwnd);

  if (options.icon) {
    Result<UniqueIcon> icon = make_icon(*options.icon);
    if (icon.ok()) {
      self->icon_ = std::move(icon.value());
      SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(self->icon_.get()));
      SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(self->icon_.get()));
    }
    // A window without its icon still works; the system's default icon shows instead.
  }

  // The inner size in the pixels of the monitor the window is on, within its work area
  // and centred there.
  RECT window_rect{};
  RECT client_rect{};
  GetWindowRect(hwnd, &window_rect);
  GetClientRect(hwnd, &client_rect);
  // The frame is the window size minus the client size, so it is zero on both axes for an
  // undecorated window.
  const PixelSize frame{(window_rect.right - window_rect.left) - client_rect.right,
                        (window_rect.bottom - window_rect.top) - client_rect.bottom};
  const RECT area = self->work_area();
  // dpi_scale now reads the DPI of the monitor the window is on, which can differ from the primary
  // display used above.
  const PixelRect placed =
      first_window_rect(options.inner_size, options.min_inner_size, self->dpi_scale(), frame,
                        {area.left, area.top, area.right, area.bottom});
  // SWP_NOACTIVATE because the window is not shown until show_first_time.
  SetWindowPos(hwnd, nullptr, placed.left, placed.top, placed.width(), placed.height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
  return self;
}

NativeWindow::~NativeWindow() {
  // The window is destroyed first, because a class cannot be unregistered while one of its windows
  // exists.
  window_.reset();
  UnregisterClassW(class_name_.c_str(), instance_);  // fails harmlessly while in use
}

LRESULT CALLBACK NativeWindow::window_procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(l);
    // WM_NCCREATE is the first message that carries lpCreateParams; from then on every message can
    // find the NativeWindow in the user data.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<NativeWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // A message that arrives before the user data is set, or that is for a window other than
  // window_, gets default handling.
  if (self == nullptr || (self->window_.get() != nullptr && self->window_.get() != hwnd)) {
    return DefWindowProcW(hwnd, message, w, l);
  }
  // A null window_ means CreateWindowExW has not returned yet.
  if (self->window_.get() == nullptr) {
    // Messages during CreateWindowExW: only what the frame needs from the start.
    if (message == WM_NCCALCSIZE && !self->options_.decorations) return 0;
    return DefWindowProcW(hwnd, message, w, l);
  }
  return self->handle(message, w, l);
}

void NativeWindow::record(const InputEvent& event) {
  input_.push(event);
  // Every queued event also sets wake_, so the next take_wake asks for a frame.
  wake_ = true;
}

void NativeWindow::on_mouse_button(MouseButton button, bool down) {
  // One bit per MouseButton value, so buttons_down_ is zero only when no button is held.
  const unsigned bit = 1u << static_cast<unsigned>(button);
  if (down) {
    // The mouse is captured on the first press, so that a drag leaving the window still reports
    // its moves and its release. Example: left down takes capture, right down keeps it, left up
    // keeps it, right up releases it.
    if (buttons_down_ == 0 && GetCapture() != hwnd()) SetCapture(hwnd());
    buttons_down_ |= bit;
  } else {
    buttons_down_ &= ~bit;
  }
  record(InputEvent::mouse_button(button, down));
  // buttons_down_ is already zero here, so the WM_CAPTURECHANGED that ReleaseCapture causes
  // records no extra release.
  if (!down && buttons_down_ == 0 && GetCapture() == hwnd()) ReleaseCapture();
}

LRESULT NativeWindow::handle(UINT message, WPARAM w, LPARAM l) {
  HWND self = hwnd();
  switch (message) {
    case WM_MOUSEMOVE:
      // The leave notice is requested once per entry; WM_MOUSELEAVE clears the flag so that the
      // next move requests it again.
      if (!tracking_leave_) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, self, 0};
        tracking_leave_ = TrackMouseEvent(&track) != FALSE;
      }
      // GET_X_LPARAM keeps the sign, so positions left of or above the client area stay negative
      // while the mouse is captured.
      record(InputEvent::mouse_move(static_cast<float>(GET_X_LPARAM(l)),
                                    static_cast<float>(GET_Y_LPARAM(l))));
      return 0;
    case WM_MOUSELEAVE:
      tracking_leave_ = false;
      // While a button is held the pointer stays captured, so no leave is reported.
      if (buttons_down_ == 0) record(InputEvent::mouse_leave());
      return 0;
    case WM_LBUTTONDOWN: on_mouse_button(MouseButton::Left, true); return 0;
    case WM_LBUTTONUP: on_mouse_button(MouseButton::Left, false); return 0;
    case WM_RBUTTONDOWN: on_mouse_button(MouseButton::Right, true); return 0;
    case WM_RBUTTONUP: on_mouse_button(MouseButton::Right, false); return 0;
    case WM_MBUTTONDOWN: on_mouse_button(MouseButton::Middle, true); return 0;
    case WM_MBUTTONUP: on_mouse_button(MouseButton::Middle, false); return 0;
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
      on_mouse_button(GET_XBUTTON_WPARAM(w) == XBUTTON1 ? MouseButton::X1 : MouseButton::X2,
                      message == WM_XBUTTONDOWN);
      return TRUE;
    case WM_CAPTURECHANGED:
      // The system or another window took the mouse while buttons were down: their
      // releases will not come to us.
      if (buttons_down_ != 0 && reinterpret_cast<HWND>(l) != self) {
        buttons_down_ = 0;
        record(InputEvent::release_buttons());
      }
      return 0;
    case WM_MOUSEWHEEL:
      // Divided by WHEEL_DELTA, so one notch is 1.0. Example: a delta of -240 becomes -2.0.
      record(InputEvent::wheel(0.0f, static_cast<float>(GET_WHEEL_DELTA_WPARAM(w)) / WHEEL_DELTA));
      return 0;
    case WM_MOUSEHWHEEL:
      record(InputEvent::wheel(static_cast<float>(GET_WHEEL_DELTA_WPARAM(w)) / WHEEL_DELTA, 0.0f));
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
      const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
      // Codes from 256 up are not queued as keys.
      if (w < 256) record(InputEvent::key_event(sided_key(w, l), down));
      // The system keys keep their meaning (Alt+F4 closes through WM_CLOSE).
      if (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP) break;
      return 0;
    }
    case WM_CHAR:
      // Each UTF-16 unit is queued as it comes, so a surrogate pair arrives as two characters;
      // zero is dropped.
      if (w > 0 && w < 0x10000) record(InputEvent::character(static_cast<char16_t>(w)));
      return 0;
    case WM_SYSCHAR: return 0;  // no beep for Alt+letter
    case WM_KILLFOCUS: record(InputEvent::focus_lost()); return 0;
    case WM_SETFOCUS: wake_ = true; return 0;
    case WM_SETCURSOR:
      // Only over the client area; for other hit codes the default procedure picks the arrow or
      // resize shape.
      if (LOWORD(l) == HTCLIENT) {
        SetCursor(hide_cursor_ ? nullptr : cursor_);
        return TRUE;
      }
      break;
    case WM_SYSCOMMAND:
      // Alt alone would put the caption-less window into menu mode.
      if ((w & 0xFFF0) == SC_KEYMENU) return 0;
      break;
    case WM_CLOSE:
      // Not passed on, so the window is not destroyed; the frame loop decides through
      // take_close_request.
      close_requested_ = true;
      wake_ = true;
      return 0;
    // Makes alive() false.
    case WM_DESTROY: destroyed_ = true; return 0;
    case WM_QUERYENDSESSION:
      if (options_.on_session_end) options_.on_session_end(SessionEnd::Querying);
      // TRUE lets the session end.
      return TRUE;
    case WM_ENDSESSION:
      if (options_.on_session_end) {
        // A nonzero w means the session really ends; zero means the query was cancelled.
        options_.on_session_end(w ? SessionEnd::Ending : SessionEnd::Cancelled);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // BeginPaint and EndPaint validate the region so that WM_PAINT stops repeating; the drawing
      // itself happens in the next frame.
      BeginPaint(self, &paint);
      EndPaint(self, &paint);
      exposed_ = true;
      wake_ = true;
      return 0;
    }
    case WM_ERASEBKGND: return 1;  // OpenGL paints every pixel
    case WM_SIZE:
      exposed_ = true;
      wake_ = true;
      // During a modal move or size the system's loop runs instead of the program's, so the frame
      // is drawn from here at each size step.
      if (in_modal_loop() && modal_tick_) modal_tick_();
      return 0;
    case WM_TIMER:
      if (w == kModalTimer) {
        if (modal_tick_) modal_tick_();
        return 0;
      }
      break;
    case WM_ENTERSIZEMOVE:
      in_size_move_ = true;
      // The timer keeps frames coming while the system's loop runs, even when the pointer stands
      // still.
      SetTimer(self, kModalTimer, kModalTimerMs, nullptr);
      return 0;
    case WM_EXITSIZEMOVE:
      in_size_move_ = false;
      KillTimer(self, kModalTimer);
      wake_ = true;
      return 0;
    case WM_DPICHANGED: {
      const RECT* suggested = reinterpret_cast<const RECT*>(l);
      // Takes the rectangle the system suggests for the new DPI, which resizes the window to
      // match.
      SetWindowPos(self, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      wake_ = true;
      return 0;
    }
    case WM_GETMINMAXINFO: min_max_info(*reinterpret_cast<MINMAXINFO*>(l)); return 0;
    case WM_NCCALCSIZE:
      if (options_.decorations) break;
      // A nonzero w means rgrc holds the proposed rectangle; it is clipped only while maximised.
      if (w && IsZoomed(self)) {
        // A maximised window with a sizing frame is placed with its frame off-screen;
        // without a frame that would hide the edges, so keep to the work area.
        auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(l);
        const RECT area = work_area();
        RECT& r = params->rgrc[0];
        r.left = std::max(r.left, area.left);
        r.top = std::max(r.top, area.top);
        r.right = std::min(r.right, area.right);
        r.bottom = std::min(r.bottom, area.bottom);
      }
      return 0;  // the whole window is client area
    case WM_NCHITTEST:
      if (options_.decorations) break;
      {
        RECT r;
        GetWindowRect(self, &r);
        const POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        if (PtInRect(&r, p)) return HTCLIENT;  // the frames find the edges themselves
      }
      break;
    case WM_NCACTIVATE:
      if (options_.decorations) break;
      return DefWindowProcW(self, message, w, -1);  // nothing of a frame to repaint
    case WM_GETOBJECT:
      if (get_object_) {
        // A handler that gives no answer leaves the message to the default procedure.
        if (const std::optional<LRESULT> answer = get_object_(w, l)) return *answer;
      }
      break;
    // Posted from other threads; it only asks for a frame.
    case kRepaintMessage: wake_ = true; return 0;
    case kRaiseMessage:
      raise();
      wake_ = true;
      return 0;
    default: break;
  }
  return DefWindowProcW(self, message, w, l);
}

// The work area of the nearest monitor; if that fails, the work area that SystemParametersInfoW
// reports, which starts as the full primary screen.
RECT NativeWindow::work_area() const {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  HMONITOR monitor = MonitorFromWindow(hwnd(), MONITOR_DEFAULTTONEAREST);
  if (monitor && GetMonitorInfoW(monitor, &info)) return info.rcWork;
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

// Fills the minimum tracking size from min_inner_size and, for undecorated windows, the maximised
// size and position.
void NativeWindow::min_max_info(MINMAXINFO& info) const {
  const float scale = dpi_scale();
  if (options_.min_inner_size) {
    LONG width = points_to_pixels(options_.min_inner_size->width, scale);
    LONG height = points_to_pixels(options_.min_inner_size->height, scale);
    // A decorated window's minimum includes its frame, built from the window's current styles.
    if (options_.decorations) {
      RECT r{0, 0, width, height};
      AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(hwnd(), GWL_STYLE)), FALSE,
                         static_cast<DWORD>(GetWindowLongPtrW(hwnd(), GWL_EXSTYLE)));
      width = r.right - r.left;
      height = r.bottom - r.top;
    }
    // std::max keeps any larger minimum that the system already put in.
    info.ptMinTrackSize.x = std::max(info.ptMinTrackSize.x, width);
    info.ptMinTrackSize.y = std::max(info.ptMinTrackSize.y, height);
  }
  if (!options_.decorations) {
    // Maximised: the monitor's work area, so the taskbar stays visible.
    MONITORINFO monitor_info{};
    monitor_info.cbSize = sizeof monitor_info;
    HMONITOR monitor = MonitorFromWindow(hwnd(), MONITOR_DEFAULTTONEAREST);
    if (monitor && GetMonitorInfoW(monitor, &monitor_info)) {
      const RECT& work = monitor_info.rcWork;
      const RECT& whole = monitor_info.rcMonitor;
      // Relative to the monitor's origin. Example: a taskbar 40 pixels high at the top gives
      // work.top - whole.top = 40.
      info.ptMaxPosition.x = work.left - whole.left;
      info.ptMaxPosition.y = work.top - whole.top;
      info.ptMaxSize.x = work.right - work.left;
      info.ptMaxSize.y = work.bottom - work.top;
    }
  }
}

// Each take_ call returns the flag and clears it, so one event is reported once.
bool NativeWindow::take_wake() { return std::exchange(wake_, false); }
bool NativeWindow::take_close_request() { return std::exchange(close_requested_, false); }
bool NativeWindow::take_exposed() { return std::exchange(exposed_, false); }

// Example: 120 dpi gives 120 / 96 = 1.25.
float NativeWindow::dpi_scale() const { return static_cast<float>(dpi_of_window(hwnd())) / 96.0f; }

void NativeWindow::client_size(int& width, int& height) const {
  RECT r{};
  GetClientRect(hwnd(), &r);
  width = r.right - r.left;
  height = r.bottom - r.top;
}

void NativeWindow::show_first_time() {
  ShowWindow(hwnd(), SW_SHOWNORMAL);
  wake_ = true;
}

void NativeWindow::raise() {
  // SW_SHOW first for a hidden window, then SW_RESTORE only if it is minimised.
  ShowWindow(hwnd(), SW_SHOW);
  if (IsIconic(hwnd())) ShowWindow(hwnd(), SW_RESTORE);
  SetForegroundWindow(hwnd());
}

void NativeWindow::apply(const ViewportCommand& command) {
  HWND self = hwnd();
  switch (command.kind) {
    case ViewportCommand::Kind::Visible: ShowWindow(self, command.flag ? SW_SHOW : SW_HIDE); break;
    case ViewportCommand::Kind::Minimized:
      if (command.flag) {
        ShowWindow(self, SW_MINIMIZE);
      } else if (IsIconic(self)) {
        ShowWindow(self, SW_RESTORE);
      }
      break;
    case ViewportCommand::Kind::Maximized:
      if (command.flag) {
        ShowWindow(self, SW_MAXIMIZE);
      } else if (IsZoomed(self)) {
        ShowWindow(self, SW_RESTORE);
      }
      break;
    case ViewportCommand::Kind::Focus:
      SetForegroundWindow(self);
      SetFocus(self);
      break;
    // Any other command kind only wakes the loop here.
    default: break;
  }
  wake_ = true;
}

void NativeWindow::run_pointer_operation(const ViewportCommand& command) {
  HWND self = hwnd();
  // With the mouse buttons swapped, the primary button is the right one.
  const int primary = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  // The high bit of GetAsyncKeyState is set while the key is down.
  if ((GetAsyncKeyState(primary) & 0x8000) == 0) return;  // released meanwhile
  // A maximised window is not resized.
  if (command.kind == ViewportCommand::Kind::BeginResize && IsZoomed(self)) return;
  const WPARAM hit = command.kind == ViewportCommand::Kind::StartDrag
                         ? static_cast<WPARAM>(HTCAPTION)
                         : hit_test_code(command.direction);
  POINT p{};
  GetCursorPos(&p);
  // Frees the mouse for the system's loop. If this window held capture, the WM_CAPTURECHANGED that
  // follows may already clear buttons_down_.
  ReleaseCapture();
  in_pointer_operation_ = true;
  // The system's own move and size loop, as if the press had been on a caption or frame.
  SendMessageW(self, WM_NCLBUTTONDOWN, hit, MAKELPARAM(p.x, p.y));
  in_pointer_operation_ = false;
  // The loop consumed the release.
  buttons_down_ = 0;
  record(InputEvent::release_buttons());
}

void NativeWindow::set_cursor(ImGuiMouseCursor cursor) {
  hide_cursor_ = cursor == ImGuiMouseCursor_None;
  HCURSOR wanted = LoadCursorW(nullptr, system_cursor(cursor));
  // Nothing to do when the shape is the same and the cursor stays visible.
  if (wanted == cursor_ && !hide_cursor_) return;
  cursor_ = wanted;
  // Shown now when the pointer is over the client area; WM_SETCURSOR keeps it.
  POINT p{};
  // WindowFromPoint makes sure that no other window covers the pointer before the shape is
  // changed.
  if (GetCursorPos(&p) && WindowFromPoint(p) == hwnd()) {
    ScreenToClient(hwnd(), &p);
    RECT client{};
    GetClientRect(hwnd(), &client);
    if (PtInRect(&client, p)) SetCursor(hide_cursor_ ? nullptr : cursor_);
  }
}

}  // namespace corvane::win32
