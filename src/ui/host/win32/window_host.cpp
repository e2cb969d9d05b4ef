// run_window on Windows: the native window, its OpenGL context, Dear ImGui's Win32 and
// OpenGL 3 back-ends, and the loop that decides when a frame is drawn.

#include "ui/host/window_host.h"

#include <windows.h>

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_win32.h>

#include <chrono>
#include <optional>
#include <span>
#include <vector>

#include "ui/render/backdrop_cache.h"
#include "ui/render/frame_damage.h"
#include "ui/fonts.h"
#include "ui/host/frame_runner.h"
#include "ui/render/presented_frame.h"
#include "ui/host/repaint_schedule.h"
#include "ui/render/scissor_cut.h"
#include "ui/render/win32/back_buffer_capture.h"
#include "ui/host/win32/native_window.h"
#include "ui/render/win32/offscreen_image.h"
#include "ui/render/win32/opengl_library.h"
#include "ui/host/win32/uia_bridge.h"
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
      presented_.forget();
      backdrop_.forget();
      damage_.forget();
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

    const bool drawable = width > 0 && height > 0 && window_.visible() && !window_.minimized();
    if (window_.take_exposed() || !drawable || capture_wanted_) presented_.forget();
    // A frame that draws what the screen already shows is neither rendered nor swapped.
    if (drawable && presented_.needs_present(*result.draw_data)) {
      render(*result.draw_data, width, height);
      if (capture_wanted_) {
        captured_ = win32::capture_back_buffer(width, height);
        capture_wanted_ = false;
      }
      gl_.swap_buffers();
    }
    // A hidden or minimised window is captured once it can be drawn again.

    if (uia_) uia_->after_frame();
    schedule_.frame_drawn(now(), window_.visible(), result.repaint_after);
    if (result.another_frame_now || captured_) schedule_.request_now(now());
    in_frame_ = false;
    return result.plan;
  }

  // The frame's draw lists onto the back buffer. The leading lists that did not change come
  // from the kept backdrop image; the window's last frame is kept as an image too, and only
  // the rectangles where this frame may differ from it are rendered again. Everything is
  // rendered on the window itself and the images are exact copies of it.
  void render(ImDrawData& data, int width, int height) {
    const win32::OpenGlLibrary& gl = win32::opengl_library();
    gl.viewport(0, 0, width, height);
    const auto& c = options_.clear_color;
    gl.clear_color(c[0] * c[3], c[1] * c[3], c[2] * c[3], c[3]);
    const PixelRect all{0, 0, width, height};
    const BackdropPlan plan = options_.keep_backdrop ? backdrop_.plan(data) : BackdropPlan{};
    bool resized = false;
    const bool kept = plan.cached_lists > 0 && backdrop_image_.prepare(width, height, resized) &&
                      (plan.rebuild || !resized);
    if (!kept) backdrop_.forget();
    const bool rebuild = kept && plan.rebuild;
    const int first = kept ? plan.cached_lists : 0;

    bool frame_resized = false;
    const bool keep_frame = options_.keep_backdrop && framebuffer_rect(data) == all &&
                            frame_image_.prepare(width, height, frame_resized);
    // A new backdrop changes what lies under the other lists everywhere.
    if (!keep_frame || frame_resized || rebuild) damage_.forget();
    const FrameDamage::Rects& rects = damage_.update(data, first);

    if (!keep_frame || FrameDamage::covers_all(rects, data)) {
      if (rebuild) {
        gl.clear(GL_COLOR_BUFFER_BIT);
        render_lists(data, 0, first);
        backdrop_image_.copy_from_window(all);
      } else if (kept) {
        backdrop_image_.copy_to_window(all);
      } else {
        gl.clear(GL_COLOR_BUFFER_BIT);
      }
      render_lists(data, first, data.CmdListsCount);
      if (keep_frame) frame_image_.copy_from_window(all);
      return;
    }
    // The last frame, then each damaged rectangle cleared and all the lists, the kept
    // backdrop's too (unchanged since the last frame), cut to it: a copy costs the software
    // renderer far more than clearing and rasterising a few rectangles, and a pass per
    // rectangle less than one pass over them all.
    frame_image_.copy_to_window(all);
    for (const PixelRect& rect : rects) {
      clear_rect(rect, height);
      if (!scissor_cut_.apply(data, 0, std::span<const PixelRect>(&rect, 1))) {
        // Never for damage FrameDamage found; drawn in full all the same.
        damage_.forget();
        gl.clear(GL_COLOR_BUFFER_BIT);
        render_lists(data, 0, data.CmdListsCount);
        frame_image_.copy_from_window(all);
        return;
      }
      render_reaching_lists(data);
      scissor_cut_.restore(data);
    }
    for (const PixelRect& rect : rects) frame_image_.copy_from_window(rect);
  }

  static void clear_rect(const PixelRect& rect, int height) {
    const win32::OpenGlLibrary& gl = win32::opengl_library();
    gl.enable(GL_SCISSOR_TEST);
    gl.scissor(rect.x0, height - rect.y1, rect.x1 - rect.x0, rect.y1 - rect.y0);
    gl.clear(GL_COLOR_BUFFER_BIT);
    gl.disable(GL_SCISSOR_TEST);
  }

  // The lists with a command left after the cut: the others' vertices are not even handed
  // to the renderer.
  void render_reaching_lists(const ImDrawData& data) {
    pass_lists_.clear();
    for (int l = 0; l < data.CmdListsCount; ++l) {
      if (!data.CmdLists[l]->CmdBuffer.empty()) pass_lists_.push_back(data.CmdLists[l]);
    }
    if (pass_lists_.empty()) return;
    ImDrawData part = data;
    part.CmdLists = pass_lists_.data();
    part.CmdListsCount = static_cast<int>(pass_lists_.size());
    ImGui_ImplOpenGL3_RenderDrawData(&part);
  }

  static void render_lists(const ImDrawData& data, int first, int end) {
    if (end <= first) return;
    ImDrawData part = data;
    part.CmdLists = data.CmdLists + first;
    part.CmdListsCount = end - first;
    ImGui_ImplOpenGL3_RenderDrawData(&part);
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
  PresentedFrame presented_;
  BackdropCache backdrop_;
  win32::OffscreenImage backdrop_image_;
  FrameDamage damage_;
  ScissorCut scissor_cut_;
  std::vector<ImDrawList*> pass_lists_;
  win32::OffscreenImage frame_image_;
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
    configure_imgui_io(ImGui::GetIO());
    if (!session.init_platform((*window)->hwnd())) {
      return make_error("Dear ImGui's Win32 back-end could not start");
    }
    if (!session.init_renderer()) {
      return make_error("Dear ImGui's OpenGL 3 renderer could not start");
    }
    Host host(options, **window, **gl);
    status = host.run(create_app);
  }
  return status;
}

}  // namespace corvane
