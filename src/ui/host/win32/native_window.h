#pragma once
// The Win32 window under Dear ImGui: its class and creation (with or without the
// system's title bar and border), the window procedure, which queues input for replay
// and records what the next frame must know (a close request, a repaint), and the
// operations the frames' viewport commands ask for.
//
// Without decorations the whole window is client area: nothing of the system frame is
// drawn or hit-tested, a maximised window fills its monitor's work area (not the whole
// screen), and moving and sizing happen only through start_drag and begin_resize.

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>

#include <imgui.h>

#include "core/result.h"
#include "platform/win32/gui_handles.h"
#include "ui/host/input_replay.h"
#include "ui/host/viewport_commands.h"
#include "ui/host/window_host.h"

namespace corvane::win32 {

// Posted by other threads through the RepaintHandle.
inline constexpr UINT kRepaintMessage = WM_APP + 0x21;
inline constexpr UINT kRaiseMessage = WM_APP + 0x22;

class NativeWindow {
 public:
  // The window exists but is not shown yet.
  static Result<std::unique_ptr<NativeWindow>> create(const WindowOptions& options);
  ~NativeWindow();
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  HWND hwnd() const { return window_.get(); }
  bool alive() const { return window_.valid() && !destroyed_; }
  InputReplay& input() { return input_; }

  // Whether something happened that wants a frame at once (input, a posted repaint, a
  // close request, a paint or size change); clears the flag.
  bool take_wake();
  // A close request from the system since the last call.
  bool take_close_request();
  // The system asked for the client area to be painted again (shown, uncovered, resized):
  // what the screen showed is gone, whatever the next frame draws.
  bool take_exposed();

  // Device pixels per point of the monitor the window is on (dots per inch / 96).
  float dpi_scale() const;
  void client_size(int& width, int& height) const;
  bool visible() const { return IsWindowVisible(hwnd()) != FALSE; }
  bool minimized() const { return IsIconic(hwnd()) != FALSE; }
  bool maximized() const { return IsZoomed(hwnd()) != FALSE; }
  bool focused() const { return GetForegroundWindow() == hwnd(); }

  void show_first_time();
  // Shows, restores from minimised and brings the window to the front.
  void raise();
  // Visible, Minimized, Maximized or Focus.
  void apply(const ViewportCommand& command);
  // BeginResize or StartDrag: the system moves or sizes the window until the primary
  // button is released (this call returns then). Skipped when the button is already up.
  void run_pointer_operation(const ViewportCommand& command);
  // Inside the system's move or size loop (ours or one the user started on a caption).
  bool in_modal_loop() const { return in_pointer_operation_ || in_size_move_; }
  // Called while the system moves or sizes the window, so frames keep coming.
  void set_modal_tick(std::function<void()> tick) { modal_tick_ = std::move(tick); }

  // The cursor shape Dear ImGui asked for in the last frame.
  void set_cursor(ImGuiMouseCursor cursor);

  // Answers WM_GETOBJECT (an accessibility bridge); a handler that returns none leaves
  // the message to the default window procedure.
  using GetObjectHandler = std::function<std::optional<LRESULT>(WPARAM, LPARAM)>;
  void set_get_object_handler(GetObjectHandler handler) { get_object_ = std::move(handler); }

 private:
  explicit NativeWindow(const WindowOptions& options);
  static LRESULT CALLBACK window_procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l);
  LRESULT handle(UINT message, WPARAM w, LPARAM l);
  void record(const InputEvent& event);
  void on_mouse_button(MouseButton button, bool down);
  void min_max_info(MINMAXINFO& info) const;
  RECT work_area() const;

  WindowOptions options_;
  std::wstring class_name_;
  HINSTANCE instance_ = nullptr;
  UniqueWindow window_;
  UniqueIcon icon_;
  InputReplay input_;
  unsigned buttons_down_ = 0;  // bit per MouseButton, as the messages said
  bool tracking_leave_ = false;
  bool wake_ = true;
  bool exposed_ = true;
  bool close_requested_ = false;
  bool destroyed_ = false;
  bool in_pointer_operation_ = false;
  bool in_size_move_ = false;
  HCURSOR cursor_ = nullptr;
  bool hide_cursor_ = false;
  std::function<void()> modal_tick_;
  GetObjectHandler get_object_;
};

}  // namespace corvane::win32
