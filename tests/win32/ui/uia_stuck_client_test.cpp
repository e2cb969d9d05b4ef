// A UI Automation client that stops in the middle of a walk, in the real window under Wine
// (on Xvfb) at 880 x 600: the client walks twenty elements, then keeps them and asks for
// nothing more, and the events the window raises for it never return (a client that takes
// no events). Meanwhile the window goes on drawing frames, Ctrl+3 and Ctrl+1 switch the
// page, a second client is answered WM_GETOBJECT and walks the whole tree, and the window
// closes without waiting for the stuck one.
//
// The client side is held where UI Automation delivers the window's events to clients
// (AccessHub::set_before_events): the walk itself calls the provider's interfaces in this
// process, as the other provider tests do. (Walks through Wine's client side from other
// processes, several at once: the e2e_uia_walkers run.)

#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/shortcuts.h"
#include "platform/win32/com_ptr.h"
#include "support/chrome_frame.h"
#include "support/win32_uia_client.h"
#include "ui/access/win32/uia_api.h"
#include "ui/access/win32/uia_element.h"
#include "ui/host/window_host.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using test::query;
using win32::ComPtr;

constexpr int kFrameLimit = 6000;
constexpr std::size_t kWalkedBeforeStopping = 20;

// Where the window's events reach the stuck client: the first batch stays there until
// released.
struct StuckEvents {
  std::mutex mutex;
  std::condition_variable changed;
  bool held = true;
  bool entered = false;

  void stop_here() {
    std::unique_lock lock(mutex);
    entered = true;
    changed.notify_all();
    changed.wait(lock, [&] { return !held; });
  }
  // A bound on the wait so that a window that never raises fails instead of hanging.
  bool wait_entered() {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 10s, [&] { return entered; });
  }
  void release() {
    std::lock_guard lock(mutex);
    held = false;
    changed.notify_all();
  }
};

struct Shared {
  std::atomic<HWND> hwnd{nullptr};
  std::shared_ptr<AccessHub> hub;
  std::shared_ptr<StuckEvents> events = std::make_shared<StuckEvents>();
  std::atomic<int> frames{0};
  std::atomic<bool> close{false};
};

// What the clients saw; checked on the test's thread afterwards.
struct ClientReport {
  std::size_t first_walk = 0;
  bool events_stuck = false;
  bool algorithm_shown = false;
  int frames_while_stuck = 0;  // frames drawn between the two shortcuts
  bool home_shown = false;
  LRESULT second_get_object = 0;
  std::size_t second_walk = 0;
  bool done = false;
};

// The fragment below `f` in depth-first reading order, appended to `out` until it holds
// `limit` elements.
void walk(IRawElementProviderFragment* f, std::vector<ComPtr<IRawElementProviderFragment>>& out,
          std::size_t limit) {
  IRawElementProviderFragment* child = nullptr;
  f->Navigate(NavigateDirection_FirstChild, &child);
  while (child && out.size() < limit) {
    out.emplace_back(child);
    walk(child, out, limit);
    IRawElementProviderFragment* next = nullptr;
    child->Navigate(NavigateDirection_NextSibling, &next);
    child = next;
  }
  if (child) child->Release();  // one past the limit
}

// A client's walk from a fresh root, as UI Automation hands it out after WM_GETOBJECT.
std::vector<ComPtr<IRawElementProviderFragment>> walk_from_root(Shared& s, std::size_t limit) {
  auto link = std::make_shared<win32::UiaWindowLink>();
  link->api = win32::UiaApi::load();
  link->hwnd = s.hwnd.load();
  link->hub = s.hub;
  ComPtr<IRawElementProviderSimple> root(win32::make_uia_element(link, 0));
  std::vector<ComPtr<IRawElementProviderFragment>> out;
  ComPtr<IRawElementProviderFragment> fragment = query<IRawElementProviderFragment>(root.get());
  if (fragment.get()) walk(fragment.get(), out, limit);
  return out;
}

LRESULT get_object(HWND hwnd) {
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETOBJECT, 0, static_cast<LPARAM>(win32::kUiaRootObjectId),
                           SMTO_BLOCK, 5000, &answer)) {
    return 0;
  }
  return static_cast<LRESULT>(answer);
}

void post_shortcut(HWND hwnd, WPARAM digit) {
  PostMessageW(hwnd, WM_KEYDOWN, VK_CONTROL, 1);
  PostMessageW(hwnd, WM_KEYDOWN, digit, 1);
  PostMessageW(hwnd, WM_KEYUP, digit, 0xC0000001);
  PostMessageW(hwnd, WM_KEYUP, VK_CONTROL, 0xC0000001);
}

// Waits until the central panel reads `label` (frames keep coming), at most 10 s.
bool wait_for_page(Shared& s, std::string_view label) {
  const AccessId central = access_id_from_name("corvane_central_panel");
  for (int i = 0; i < 1000; ++i) {
    if (const auto tree = s.hub->latest()) {
      const AccessNode* node = tree->find(central);
      if (node && node->label == label) return true;
    }
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

void run_clients(Shared& s, ClientReport& r) {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  const HWND hwnd = s.hwnd.load();
  // The first client asks for the provider, walks twenty elements and stops there, keeping
  // them; the events raised for it from now on do not come back.
  get_object(hwnd);
  const std::vector<ComPtr<IRawElementProviderFragment>> kept =
      walk_from_root(s, kWalkedBeforeStopping);
  r.first_walk = kept.size();

  // Ctrl+3 changes the tree: its events reach the stuck client and stay there.
  post_shortcut(hwnd, '3');
  r.algorithm_shown = wait_for_page(s, "ALGORITHM");
  r.events_stuck = s.events->wait_entered();
  const int frames_at_stop = s.frames.load();
  post_shortcut(hwnd, '1');
  r.home_shown = wait_for_page(s, "HOME");
  r.frames_while_stuck = s.frames.load() - frames_at_stop;
  // A window held up by the stuck client would never answer or close: let it go on, and
  // fail.
  if (!r.home_shown) s.events->release();

  // A later client is answered and finds the whole tree.
  r.second_get_object = get_object(hwnd);
  r.second_walk = walk_from_root(s, 500).size();
  r.done = true;
  s.close = true;
  CoUninitialize();
}

class StuckClientApp final : public WindowApp {
 public:
  StuckClientApp(Shared& shared, ClientReport& report) : s_(shared), report_(report) {}
  ~StuckClientApp() override {
    if (client_.joinable()) client_.join();
  }

  void frame(WindowContext& w) override {
    const int n = ++s_.frames;
    w.request_repaint();
    handle_shortcuts(chrome_.page, chrome_.actions);
    chrome_.draw(w);
    if (n == 10) {
      s_.hub = w.shared_access_hub();
      s_.hub->set_before_events([events = s_.events] { events->stop_here(); });
      s_.hwnd = reinterpret_cast<HWND>(*w.native_handle());
      client_ = std::thread([this] { run_clients(s_, report_); });
    }
    if (s_.close || n > kFrameLimit) w.commands().close();
  }

 private:
  Shared& s_;
  ClientReport& report_;
  test::ChromeFrame chrome_;
  std::thread client_;
};

TEST(UiaStuckClient, AClientThatStopsMidWalkHoldsUpNeitherFramesKeysNorClosing) {
  WindowOptions options;
  options.title = "Corvane — stuck UI Automation client";
  options.app_name = "CorvaneUiaStuckClientTest";
  options.inner_size = {880.0f, 600.0f};
  options.decorations = false;
  Shared shared;
  ClientReport report;
  const Status run = run_window(
      options, [&](WindowContext&) { return std::make_unique<StuckClientApp>(shared, report); });
  // The window has closed; only now does the stuck client let go.
  const bool still_stuck = [&] {
    std::lock_guard lock(shared.events->mutex);
    return shared.events->held;
  }();
  shared.events->release();
  ASSERT_TRUE(run.ok()) << run.error();
  ASSERT_TRUE(report.done) << "the clients did not finish in " << shared.frames.load() << " frames";

  EXPECT_EQ(report.first_walk, kWalkedBeforeStopping);
  EXPECT_TRUE(report.algorithm_shown);
  EXPECT_TRUE(report.events_stuck) << "no event reached the client";
  EXPECT_TRUE(report.home_shown) << "Ctrl+1 was not answered while the client was stuck";
  EXPECT_GT(report.frames_while_stuck, 0);
  EXPECT_NE(report.second_get_object, 0) << "WM_GETOBJECT was not answered";
  EXPECT_GT(report.second_walk, kWalkedBeforeStopping);
  EXPECT_TRUE(still_stuck) << "the window closed only after the stuck client was let go";
}

}  // namespace
}  // namespace corvane
