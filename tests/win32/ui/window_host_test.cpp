// The real window under Wine (on Xvfb): it opens, replays a quick click and a shortcut,
// draws, captures itself, hides on a close request, comes back when raised from another
// thread, shows the cursor a frame asks for, keeps its minimum size, maximises to the work
// area, reports session end and closes. Frames are counted, never timed: every step waits for the
// frame that shows its outcome, and a run that gets stuck ends after a bounded number of frames.

#include <windows.h>

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <thread>
#include <vector>

#include "core/text_format.h"
#include "core/wide_string.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "ui/png_writer.h"
#include "ui/virtual_keys.h"
#include "ui/host/window_host.h"

namespace corvane {
namespace {

// Frames come back to back (each frame asks for the next at once), so this bounds a
// stuck run to a few seconds.
constexpr int kFrameLimit = 3000;
const ImU32 kBackground = IM_COL32(20, 22, 26, 255);
const ImU32 kMarker = IM_COL32(255, 64, 0, 255);
const ImVec2 kMarkerMin(40, 60);
const ImVec2 kMarkerMax(240, 160);
const ImVec2 kButtonAt(300, 200);  // top-left of the probe button, points

std::string test_bin_dir() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return parent_path(from_wide(reinterpret_cast<const char16_t*>(path), n));
}

// Points to device pixels of the client area, and to screen coordinates.
POINT client_pixels(const WindowContext& w, ImVec2 points) {
  const float s = w.viewport().pixels_per_point;
  return POINT{static_cast<LONG>(points.x * s), static_cast<LONG>(points.y * s)};
}

void draw_probe(WindowContext& w, int* clicks) {
  ImDrawList* bg = ImGui::GetBackgroundDrawList();
  bg->AddRectFilled(ImVec2(0, 0), ImVec2(w.viewport().width, w.viewport().height), kBackground);
  bg->AddRectFilled(kMarkerMin, kMarkerMax, kMarker);
  ImFont* mono = w.fonts().get(FontFamily::Monospace, 16.0f);
  bg->AddText(mono, 16.0f, ImVec2(40, 200), IM_COL32(236, 239, 244, 255),
              "Corvane — CPU 64.2°C ■ · ok");
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(w.viewport().width, w.viewport().height));
  ImGui::Begin("probe", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
  ImGui::SetCursorPos(kButtonAt);
  if (ImGui::Button("Probe", ImVec2(120, 40)) && clicks) ++*clicks;
  ImGui::End();
}

class ScriptedApp final : public WindowApp {
 public:
  enum class Step { Click, Shortcut, Shot, CloseRequest, Hidden, Raised, Cursor, Done };

  void frame(WindowContext& w) override {
    ++frames;
    w.request_repaint();  // keep frames coming; the script counts them
    if (frames > kFrameLimit) {
      failure = format("stuck at step {}", static_cast<int>(step));
      w.commands().close();
      return;
    }
    HWND hwnd = reinterpret_cast<HWND>(*w.native_handle());
    draw_probe(w, &clicks);
    if (ImGui::GetIO().KeyCtrl && ImGui::IsKeyPressed(vk::key_3)) ++shortcuts;

    switch (step) {
      case Step::Click:
        if (frames == 2) {
          // A press and release that reach the window before the next frame.
          const POINT p = client_pixels(w, ImVec2(kButtonAt.x + 20, kButtonAt.y + 20));
          const LPARAM at = MAKELPARAM(p.x, p.y);
          PostMessageW(hwnd, WM_MOUSEMOVE, 0, at);
          PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
          PostMessageW(hwnd, WM_LBUTTONUP, 0, at);
        }
        if (clicks == 1) step = Step::Shortcut;
        break;
      case Step::Shortcut:
        if (shortcuts == 0 && !shortcut_sent) {
          PostMessageW(hwnd, WM_KEYDOWN, VK_CONTROL, 1);
          PostMessageW(hwnd, WM_KEYDOWN, '3', 1);
          PostMessageW(hwnd, WM_KEYUP, '3', 0xC0000001);
          PostMessageW(hwnd, WM_KEYUP, VK_CONTROL, 0xC0000001);
          shortcut_sent = true;
        }
        if (shortcuts == 1 && !ImGui::GetIO().KeyCtrl) step = Step::Shot;
        break;
      case Step::Shot:
        if (!shot_asked) {
          w.commands().screenshot();
          shot_asked = true;
        } else if (w.screenshot()) {
          shot = *w.screenshot();
          shot_points_per_pixel = 1.0f / w.viewport().pixels_per_point;
          client_width = w.viewport().width * w.viewport().pixels_per_point;
          // Alt+F4 or the close button: the system asks to close.
          PostMessageW(hwnd, WM_CLOSE, 0, 0);
          step = Step::CloseRequest;
        }
        break;
      case Step::CloseRequest:
        if (w.viewport().close_requested) {
          // Close to tray: stay, hidden.
          w.commands().cancel_close();
          w.commands().set_visible(false);
          step = Step::Hidden;
        }
        break;
      case Step::Hidden:
        if (!w.viewport().visible && !raise_sent) {
          hidden_seen = true;
          // Another thread (the show watcher) raises the window; it only posts.
          std::thread([handle = w.repaint_handle()] {
            handle.request_repaint();
            handle.raise_window();
          }).join();
          raise_sent = true;
        }
        if (raise_sent && w.viewport().visible) step = Step::Raised;
        break;
      case Step::Raised: {
        raised_seen = true;
        icon_set = SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0) != 0;
        // The pointer over the window, and a frame that asks for the hand.
        POINT p = client_pixels(w, ImVec2(w.viewport().width / 2, w.viewport().height / 2));
        ClientToScreen(hwnd, &p);
        SetCursorPos(p.x, p.y);
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        step = Step::Cursor;
        break;
      }
      case Step::Cursor:
        hand_cursor_shown = GetCursor() == LoadCursorW(nullptr, IDC_HAND);
        w.commands().close();
        step = Step::Done;
        break;
      case Step::Done: break;
    }
  }
  void on_exit(WindowContext&) override { exited = true; }

  Step step = Step::Click;
  int frames = 0;
  int clicks = 0;
  int shortcuts = 0;
  bool shortcut_sent = false;
  bool shot_asked = false;
  bool hidden_seen = false;
  bool raise_sent = false;
  bool raised_seen = false;
  bool icon_set = false;
  bool hand_cursor_shown = false;
  bool exited = false;
  RgbaImage shot;
  float shot_points_per_pixel = 1.0f;
  float client_width = 0.0f;
  std::string failure;
};

WindowOptions test_options(bool visible) {
  WindowOptions options;
  options.title = "Corvane — window host test";
  options.app_name = "CorvaneWindowHostTest";
  options.inner_size = {600.0f, 400.0f};
  options.min_inner_size = WindowSize{500.0f, 300.0f};
  options.decorations = false;
  options.visible = visible;
  RgbaImage icon{32, 32, std::vector<std::uint8_t>(32 * 32 * 4, 200)};
  options.icon = icon;
  return options;
}

// What the script saw, kept beyond the application object (the window owns and drops it).
struct Record {
  std::string failure;
  int clicks = 0;
  int shortcuts = 0;
  bool hidden_seen = false;
  bool raised_seen = false;
  bool icon_set = false;
  bool hand_cursor_shown = false;
  bool exited = false;
  RgbaImage shot;
  float shot_points_per_pixel = 1.0f;
  float client_width = 0.0f;
};

class RecordingApp final : public WindowApp {
 public:
  explicit RecordingApp(Record& record) : record_(record) {}
  void frame(WindowContext& w) override { script_.frame(w); }
  void on_exit(WindowContext& w) override {
    script_.on_exit(w);
    record_.failure = script_.failure;
    record_.clicks = script_.clicks;
    record_.shortcuts = script_.shortcuts;
    record_.hidden_seen = script_.hidden_seen;
    record_.raised_seen = script_.raised_seen;
    record_.icon_set = script_.icon_set;
    record_.hand_cursor_shown = script_.hand_cursor_shown;
    record_.exited = script_.exited;
    record_.shot = std::move(script_.shot);
    record_.shot_points_per_pixel = script_.shot_points_per_pixel;
    record_.client_width = script_.client_width;
  }

 private:
  Record& record_;
  ScriptedApp script_;
};

TEST(WindowHost, RunsFramesReplaysInputCapturesHidesRaisesAndCloses) {
  Record record;
  Status run = run_window(test_options(true),
                          [&](WindowContext&) { return std::make_unique<RecordingApp>(record); });
  ASSERT_TRUE(run.ok()) << run.error();
  EXPECT_EQ(record.failure, "");
  EXPECT_TRUE(record.exited);
  EXPECT_EQ(record.clicks, 1);     // a quick click between two frames is not lost
  EXPECT_EQ(record.shortcuts, 1);  // Ctrl+3 as a shortcut
  EXPECT_TRUE(record.hidden_seen);
  EXPECT_TRUE(record.raised_seen);
  EXPECT_TRUE(record.icon_set);
  EXPECT_TRUE(record.hand_cursor_shown);  // the cursor shape Dear ImGui asked for

  const RgbaImage& shot = record.shot;
  ASSERT_TRUE(shot.well_formed());
  EXPECT_EQ(static_cast<float>(shot.width), record.client_width);
  const float px = 1.0f / record.shot_points_per_pixel;  // device pixels per point
  auto pixel = [&](float x_points, float y_points) {
    const std::uint8_t* p = shot.at(static_cast<std::uint32_t>(x_points * px),
                                    static_cast<std::uint32_t>(y_points * px));
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  // The marker, the background, and the top row (rows are not upside down).
  EXPECT_EQ(pixel(140, 110), (std::vector<int>{255, 64, 0, 255}));
  EXPECT_EQ(pixel(41, 61), (std::vector<int>{255, 64, 0, 255}));
  EXPECT_EQ(pixel(20, 20), (std::vector<int>{20, 22, 26, 255}));
  EXPECT_EQ(pixel(140, 170), (std::vector<int>{20, 22, 26, 255}));
  EXPECT_EQ(pixel(5, 1), (std::vector<int>{20, 22, 26, 255}));

  // For people: the image beside the test program.
  const std::string png = join_path(test_bin_dir(), "window_host_test.png");
  Status saved = save_window_image(system_file_system(), png, shot);
  EXPECT_TRUE(saved.ok()) << saved.error();
}

class GeometryApp final : public WindowApp {
 public:
  void frame(WindowContext& w) override {
    ++frames;
    w.request_repaint();
    HWND hwnd = reinterpret_cast<HWND>(*w.native_handle());
    draw_probe(w, nullptr);
    if (frames > kFrameLimit) {
      failure = format("stuck at step {}", step);
      w.commands().close();
      return;
    }
    const float scale = w.viewport().native_pixels_per_point;
    switch (step) {
      case 0: {
        started_hidden = !w.viewport().visible;
        nested = run_window(test_options(true),
                            [](WindowContext&) { return std::unique_ptr<WindowApp>(); });
        // What the window tells the system about its sizes.
        MINMAXINFO info{};
        SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        min_track = {static_cast<int>(info.ptMinTrackSize.x),
                     static_cast<int>(info.ptMinTrackSize.y)};
        expected_min = {static_cast<int>(500 * scale + 0.5f), static_cast<int>(300 * scale + 0.5f)};
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
        max_place =
            RECT{info.ptMaxPosition.x, info.ptMaxPosition.y,
                 info.ptMaxPosition.x + info.ptMaxSize.x, info.ptMaxPosition.y + info.ptMaxSize.y};
        work_area = monitor.rcWork;
        OffsetRect(&work_area, -monitor.rcMonitor.left, -monitor.rcMonitor.top);
        // The system applies the minimum when the window is sized.
        SetWindowPos(hwnd, nullptr, 0, 0, 120, 90, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT r{};
        GetWindowRect(hwnd, &r);
        shrunk = {static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top)};
        RECT client{};
        GetClientRect(hwnd, &client);
        client_equals_window =
            client.right == r.right - r.left && client.bottom == r.bottom - r.top;
        // Session end reaches the caller's hook.
        query_answer = SendMessageW(hwnd, WM_QUERYENDSESSION, 0, 0);
        SendMessageW(hwnd, WM_ENDSESSION, TRUE, 0);
        w.commands().set_maximized(true);
        step = 1;
        break;
      }
      case 1:
        if (w.viewport().maximized) {
          maximized_seen = true;
          w.commands().set_maximized(false);
          step = 2;
        }
        break;
      case 2:
        if (!w.viewport().maximized) {
          w.commands().close();
          step = 3;
        }
        break;
      default: break;
    }
  }

  int frames = 0;
  int step = 0;
  bool started_hidden = false;
  Status nested = ok_status();
  std::pair<int, int> min_track;
  std::pair<int, int> expected_min;
  std::pair<int, int> shrunk;
  bool client_equals_window = false;
  RECT max_place{};
  RECT work_area{};
  bool maximized_seen = false;
  LRESULT query_answer = 0;
  std::string failure;
};

// Maximising fills the work area: the window says so in WM_GETMINMAXINFO. (Where the
// window then lands is up to the window manager; Wine on a bare X server without one
// places maximised windows unreliably, so the test reads the window's answer.)
TEST(WindowHost, StartsHiddenKeepsItsMinimumSizeAndMaximisesToTheWorkArea) {
  std::vector<SessionEnd> session;
  WindowOptions options = test_options(false);
  options.on_session_end = [&](SessionEnd e) { session.push_back(e); };
  // The window owns the application; its results are copied out when the loop ends.
  struct Keeper final : WindowApp {
    GeometryApp inner;
    GeometryApp* out;
    explicit Keeper(GeometryApp* o) : out(o) {}
    void frame(WindowContext& w) override { inner.frame(w); }
    void on_exit(WindowContext&) override { *out = inner; }
  };
  GeometryApp result;
  Status run =
      run_window(options, [&](WindowContext&) { return std::make_unique<Keeper>(&result); });
  ASSERT_TRUE(run.ok()) << run.error();
  EXPECT_EQ(result.failure, "");
  EXPECT_TRUE(result.started_hidden);
  ASSERT_FALSE(result.nested.ok());
  EXPECT_EQ(result.nested.error(), "a window is already open");
  EXPECT_EQ(result.min_track, result.expected_min);
  EXPECT_EQ(result.shrunk, result.expected_min);
  EXPECT_TRUE(result.client_equals_window);  // no system frame
  EXPECT_TRUE(EqualRect(&result.max_place, &result.work_area))
      << result.max_place.left << "," << result.max_place.top << " " << result.max_place.right
      << "," << result.max_place.bottom;
  EXPECT_TRUE(result.maximized_seen);
  EXPECT_EQ(result.query_answer, TRUE);
  EXPECT_EQ(session, (std::vector<SessionEnd>{SessionEnd::Querying, SessionEnd::Ending}));
}

TEST(WindowHost, ACreatorThatMakesNoApplicationIsAnError) {
  Status run =
      run_window(test_options(false), [](WindowContext&) { return std::unique_ptr<WindowApp>(); });
  ASSERT_FALSE(run.ok());
  EXPECT_EQ(run.error(), "the window's application was not created");
}

}  // namespace
}  // namespace corvane
