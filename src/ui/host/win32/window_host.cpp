// run_window on Windows: the native window, its OpenGL context, Dear ImGui's Win32 and
// OpenGL 3 back-ends, and the loop that decides when a frame is drawn.

#include "ui/host/window_host.h"

#include <windows.h>

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_win32.h>

#include <chrono>
#include <optional>

#include "ui/fonts.h"
#include "ui/host/frame_runner.h"
#include "ui/host/repaint_schedule.h"
#include "ui/host/win32/native_window.h"
#include "ui/host/win32/uia_bridge.h"
#include "ui/render/frame_plan.h"
#include "ui/render/win32/opengl_canvas.h"
#include "ui/render/win32/wgl_context.h"

namespace corvane {
namespace {

using win32::NativeWindow;
using win32::WglContext;

Instant now() { return std::chrono::steady_clock::now(); }

// Dear ImGui's context and back-ends, shut down in reverse order whatever happens.
class ImGuiSession {
 public:
  ImGuiSession() : context_(ImGui::CreateContext()) { ImGui::SetCurrentContext(context_); }
  ~ImGuiSession() {
    if (renderer_) ImGui_ImplOpenGL3_Shutdown();
    if (platform_) ImGui_ImplWin32_Shutdown();
    ImGui::DestroyContext(context_);
  }
  ImGuiSession(const ImGuiSession&) = delete;
  ImGuiSession& operator=(const ImGuiSession&) = delete;

  bool init_platform(HWND hwnd) { return platform_ = ImGui_ImplWin32_Init(hwnd); }
  bool init_renderer() { return renderer_ = ImGui_ImplOpenGL3_Init("#version 130"); }

 private:
  ImGuiContext* context_;
  bool platform_ = false;
  bool renderer_ = false;
};

class Host {
 public:
  Host(const WindowOptions& options, NativeWindow& window, WglContext& gl)
      : options_(options),
        window_(window),
        gl_(gl),
        repaint_(RepaintHandle::bound_to(
            [hwnd = window.hwnd()](WindowSignal signal) {
              PostMessageW(
                  hwnd,
                  signal == WindowSignal::Raise ? win32::kRaiseMessage : win32::kRepaintMessage, 0,
                  0);
            },
            reinterpret_cast<std::uintptr_t>(window.hwnd()))),
        context_(fonts_, repaint_, reinterpret_cast<std::uintptr_t>(window.hwnd())),
        runner_(context_, window.input()),
        frame_plan_({options.keep_backdrop, options.keep_last_frame}),
        canvas_(options.clear_color),
        schedule_(now()),
        last_frame_(now()),
        uia_(win32::UiaBridge::create(window.hwnd(), context_.shared_access_hub())) {
    window_.set_modal_tick([this] { modal_tick(); });
    if (uia_) {
      window_.set_get_object_handler(
          [this](WPARAM w, LPARAM l) { return uia_->on_get_object(w, l); });
    }
  }
  ~Host() {
    window_.set_get_object_handler({});
    uia_.reset();
    window_.set_modal_tick({});
    repaint_.detach();
  }

  Status run(const CreateWindowApp& create_app) {
    if (options_.visible) window_.show_first_time();
    app_ = create_app(context_);
    if (!app_) return make_error("the window's application was not created");
    // What the creation callback asked for (start hidden, for instance) happens before
    // the first frame.
    execute(plan_after_frame(context_.commands().take(), false, false));

    while (!closing_ && window_.alive()) {
      wait_for_work();
      if (!pump_messages()) break;
      if (!window_.in_modal_loop() && has_deferred()) execute(std::exchange(deferred_, {}));
      if (window_.take_wake()) schedule_.request_now(now());
      if (schedule_.due(now())) {
        const AfterFramePlan plan = draw_frame();
        execute(plan);
      }
    }
    app_->on_exit(context_);
    app_.reset();
    return ok_status();
  }

 private:
  void wait_for_work() {
    if (window_.input().pending()) return;
    const auto wait = schedule_.wait_time(now());
    if (wait.count() == 0) return;
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(wait.count()), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
  }

  // Dispatches every waiting message; false when the thread was told to quit.
  bool pump_messages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) return false;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    return true;
  }

  AfterFramePlan draw_frame() {
    in_frame_ = true;
    // The renderer makes its font texture when it starts (its first new-frame step) and
    // must make it again whenever the atlas was rebuilt after that.
    if (runner_.prepare(window_.dpi_scale()) && renderer_started_) {
      ImGui_ImplOpenGL3_DestroyFontsTexture();
      ImGui_ImplOpenGL3_CreateFontsTexture();
      // The texture may keep its id with other glyphs in it.
      frame_plan_.forget(FrameLoss::TexturesChanged);
    }
    ImGui_ImplOpenGL3_NewFrame();
    renderer_started_ = true;
    ImGui_ImplWin32_NewFrame();

    int width = 0;
    int height = 0;
    window_.client_size(width, height);
    const Instant started = now();
    FrameInput input;
    input.framebuffer_width = static_cast<float>(width);
    input.framebuffer_height = static_cast<float>(height);
    input.delta_seconds = static_cast<float>(seconds_between(last_frame_, started));
    input.close_requested = window_.take_close_request();
    input.visible = window_.visible();
    input.minimized = window_.minimized();
    input.maximized = window_.maximized();
    input.focused = window_.focused();
    input.screenshot = std::exchange(captured_, std::nullopt);
    last_frame_ = started;

    FrameResult result =
        runner_.run(std::move(input), [this](WindowContext& window) { app_->frame(window); });
    window_.set_cursor(result.cursor);
    if (result.plan.screenshot) capture_wanted_ = true;

    if (window_.take_exposed()) frame_plan_.forget(FrameLoss::ScreenExposed);
    FramePlan::Target target;
    target.width = width;
    target.height = height;
    target.drawable = window_.visible() && !window_.minimized();
    target.read_back = capture_wanted_;
    // A frame that draws what the screen already shows is neither drawn nor swapped.
    canvas_.start_frame(width, height);
    if (frame_plan_.draw(*result.draw_data, target, canvas_)) {
      captured_ = canvas_.take_read_back();
      if (captured_) capture_wanted_ = false;
      gl_.swap_buffers();
    }
    // A hidden or minimised window is captured once it can be drawn again.

    if (uia_) uia_->after_frame();
    schedule_.frame_drawn(now(), window_.visible(), result.repaint_after);
    if (result.another_frame_now || captured_) schedule_.request_now(now());
    in_frame_ = false;
    return result.plan;
  }

  void execute(const AfterFramePlan& plan) {
    if (plan.close) {
      closing_ = true;
      return;
    }
    for (const ViewportCommand& op : plan.window_ops) window_.apply(op);
    if (plan.pointer_op) {
      window_.run_pointer_operation(*plan.pointer_op);
      if (has_deferred()) execute(std::exchange(deferred_, {}));
    }
    if (window_.take_wake()) schedule_.request_now(now());
  }

  bool has_deferred() const { return deferred_.close || !deferred_.window_ops.empty(); }

  // While the system moves or sizes the window, frames go on from inside its loop. What
  // they ask of the window waits until the loop has ended (a close or another move in
  // the middle of it would pull the window from under the system).
  void modal_tick() {
    if (in_frame_ || closing_) return;
    if (window_.take_wake()) schedule_.request_now(now());
    if (!schedule_.due(now())) return;
    AfterFramePlan plan = draw_frame();
    deferred_.close = deferred_.close || plan.close;
    deferred_.window_ops.insert(deferred_.window_ops.end(), plan.window_ops.begin(),
                                plan.window_ops.end());
  }

  const WindowOptions& options_;
  NativeWindow& window_;
  WglContext& gl_;
  FontRegistry fonts_;
  RepaintHandle repaint_;
  WindowContext context_;
  FrameRunner runner_;
  FramePlan frame_plan_;
  win32::OpenGlCanvas canvas_;
  RepaintSchedule schedule_;
  Instant last_frame_;
  std::unique_ptr<win32::UiaBridge> uia_;
  std::unique_ptr<WindowApp> app_;
  std::optional<RgbaImage> captured_;
  AfterFramePlan deferred_;
  bool capture_wanted_ = false;
  bool renderer_started_ = false;
  bool in_frame_ = false;
  bool closing_ = false;
};

}  // namespace

Status run_window(const WindowOptions& options, CreateWindowApp create_app) {
  if (ImGui::GetCurrentContext() != nullptr) return make_error("a window is already open");
  Result<std::unique_ptr<NativeWindow>> window = NativeWindow::create(options);
  if (!window) return make_error(window.error());
  Result<std::unique_ptr<WglContext>> gl = WglContext::create((*window)->hwnd());
  if (!gl) return make_error(gl.error());

  Status status = ok_status();
  {
    ImGuiSession session;
    if (!session.init_platform((*window)->hwnd())) {
      return make_error("Dear ImGui's Win32 back-end could not start");
    }
    // After the back-end, which installs a key map of its own: keypad Enter arrives under
    // a code of its own (NativeWindow), and the back-end's map would name plain Enter for it.
    configure_imgui_io(ImGui::GetIO());
    if (!session.init_renderer()) {
      return make_error("Dear ImGui's OpenGL 3 renderer could not start");
    }
    Host host(options, **window, **gl);
    status = host.run(create_app);
  }
  return status;
}

}  // namespace corvane
