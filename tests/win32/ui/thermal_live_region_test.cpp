// The thermal-stage announcement in the real window under Wine (on Xvfb), read by a UI
// Automation client on a thread of its own: the live region holds the sentence as the
// name of its child text, so a reader that speaks names on a live-region change hears
// the stages and temperatures, not only "Thermal state status"; after a stage change the
// same child element reads the new sentence, also through Wine's own client side, and
// the region turns assertive while a stage throttles. (As in the other provider tests,
// the walk calls the provider's interfaces in this process, as UI Automation does.)

#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/win32/com_ptr.h"
#include "support/chrome_frame.h"
#include "support/win32_uia_client.h"
#include "ui/access/win32/uia_api.h"
#include "ui/access/win32/uia_element.h"
#include "ui/host/window_host.h"
#include "ui/widgets/thermal_announcer.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using test::int_property;
using test::query;
using test::string_property;
using test::wine_name;
using win32::ComPtr;

constexpr int kFrameLimit = 3000;

ComPtr<IRawElementProviderFragment> first_child(IRawElementProviderFragment* parent) {
  IRawElementProviderFragment* child = nullptr;
  if (parent) parent->Navigate(NavigateDirection_FirstChild, &child);
  return ComPtr<IRawElementProviderFragment>(child);
}

ComPtr<IRawElementProviderFragment> next_sibling(IRawElementProviderFragment* node) {
  IRawElementProviderFragment* next = nullptr;
  node->Navigate(NavigateDirection_NextSibling, &next);
  return ComPtr<IRawElementProviderFragment>(next);
}

struct Shared {
  std::atomic<HWND> hwnd{nullptr};
  std::shared_ptr<AccessHub> hub;
  std::atomic<bool> heat_gpu{false};  // the client asks the window for a stage change
  std::atomic<bool> client_done{false};
  std::atomic<int> frames{0};
};

// What the client thread read; checked on the test's thread afterwards.
struct ClientReport {
  bool region_found = false;
  int live_before = 0;
  int children_before = 0;
  std::string text_before;
  std::string wine_text_before;
  bool stage_changed = false;
  int live_after = 0;
  std::string text_after;  // the child element read before, asked again
  std::string wine_text_after;
  bool done = false;
};

// Waits until `ok` holds for the latest snapshot (frames keep coming), at most 10 s.
bool wait_for(Shared& s, const std::function<bool(const AccessSnapshot&)>& ok) {
  for (int i = 0; i < 1000; ++i) {
    if (const auto tree = s.hub->latest(); tree && ok(*tree)) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

void run_client(Shared& s, ClientReport& r) {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  const HWND hwnd = s.hwnd.load();
  DWORD_PTR answer = 0;
  SendMessageTimeoutW(hwnd, WM_GETOBJECT, 0, static_cast<LPARAM>(win32::kUiaRootObjectId),
                      SMTO_BLOCK, 5000, &answer);
  // The same elements the bridge hands to UI Automation.
  auto link = std::make_shared<win32::UiaWindowLink>();
  link->api = win32::UiaApi::load();
  link->hwnd = hwnd;
  link->hub = s.hub;
  ComPtr<IRawElementProviderSimple> root_simple(win32::make_uia_element(link, 0));
  ComPtr<IRawElementProviderFragment> root = query<IRawElementProviderFragment>(root_simple.get());

  ComPtr<IRawElementProviderFragment> region;
  for (ComPtr<IRawElementProviderFragment> child = first_child(root.get()); child.get();
       child = next_sibling(child.get())) {
    if (string_property(query<IRawElementProviderSimple>(child.get()).get(), UIA_NamePropertyId) ==
        kThermalLiveRegionLabel) {
      region = std::move(child);
      break;
    }
  }
  if (region.get()) {
    r.region_found = true;
    ComPtr<IRawElementProviderSimple> region_simple =
        query<IRawElementProviderSimple>(region.get());
    r.live_before = int_property(region_simple.get(), UIA_LiveSettingPropertyId, 0);
    ComPtr<IRawElementProviderFragment> text = first_child(region.get());
    for (ComPtr<IRawElementProviderFragment> c = first_child(region.get()); c.get();
         c = next_sibling(c.get()))
      ++r.children_before;
    ComPtr<IRawElementProviderSimple> text_simple = query<IRawElementProviderSimple>(text.get());
    r.text_before = string_property(text_simple.get(), UIA_NamePropertyId);
    r.wine_text_before = wine_name(text_simple.get());

    // The GPU starts throttling: the window announces the new stages.
    s.heat_gpu = true;
    r.stage_changed = wait_for(s, [](const AccessSnapshot& t) {
      const AccessNode* n = t.find(access_id_from_name(kThermalLiveRegionName));
      return n && n->value.find("GPU Throttling") != std::string::npos;
    });
    r.live_after = int_property(region_simple.get(), UIA_LiveSettingPropertyId, 0);
    r.text_after = string_property(text_simple.get(), UIA_NamePropertyId);
    r.wine_text_after = wine_name(text_simple.get());
  }
  r.done = true;
  CoUninitialize();
}

class LiveRegionApp final : public WindowApp {
 public:
  LiveRegionApp(Shared& shared, ClientReport& report) : s_(shared), report_(report) {
    // The demo telemetry has the CPU in WARM: the first frame announces it. (The
    // application announces before its panels; where in the frame does not matter here.)
    chrome_.extra = [this](const UiContext& ui) {
      if (s_.heat_gpu) {
        chrome_.snapshot.latest.gpu_stage = ThermalStage::Throttle;
        chrome_.snapshot.latest.gpu_temp_c = 88.04f;
      }
      if (ui.access) announce_thermal_state(announce_, true, chrome_.snapshot.latest, *ui.access);
    };
  }
  ~LiveRegionApp() override {
    if (client_.joinable()) client_.join();
  }

  void frame(WindowContext& w) override {
    const int n = ++s_.frames;
    w.request_repaint();
    chrome_.draw(w);
    if (n == 10) {
      s_.hub = w.shared_access_hub();
      s_.hwnd = reinterpret_cast<HWND>(*w.native_handle());
      client_ = std::thread([this] {
        run_client(s_, report_);
        s_.client_done = true;
      });
    }
    if (s_.client_done || n > kFrameLimit) w.commands().close();
  }

 private:
  Shared& s_;
  ClientReport& report_;
  test::ChromeFrame chrome_;
  AnnounceCache announce_;
  std::thread client_;
};

TEST(ThermalLiveRegion, AClientReadsTheSentenceByNameBeforeAndAfterAStageChange) {
  WindowOptions options;
  options.title = "Corvane — thermal live region test";
  options.app_name = "CorvaneLiveRegionTest";
  options.inner_size = {1180.0f, 740.0f};
  options.decorations = false;
  Shared shared;
  ClientReport report;
  const Status run = run_window(
      options, [&](WindowContext&) { return std::make_unique<LiveRegionApp>(shared, report); });
  ASSERT_TRUE(run.ok()) << run.error();
  ASSERT_TRUE(report.done) << "the client did not finish in " << shared.frames.load() << " frames";
  ASSERT_TRUE(report.region_found);

  const std::string warm =
      "CPU Warm, active undervolt recommended at 71.3 degrees; GPU Cool, normal thermal margin "
      "at 64.0 degrees";
  EXPECT_EQ(report.live_before, 1);  // polite
  EXPECT_EQ(report.children_before, 1);
  EXPECT_EQ(report.text_before, warm);
  EXPECT_EQ(report.wine_text_before, warm);

  const std::string throttling =
      "CPU Warm, active undervolt recommended at 71.3 degrees; GPU Throttling, immediate "
      "cooling clamp active at 88.0 degrees";
  ASSERT_TRUE(report.stage_changed);
  EXPECT_EQ(report.live_after, 2);  // assertive
  EXPECT_EQ(report.text_after, throttling);
  EXPECT_EQ(report.wine_text_after, throttling);
}

}  // namespace
}  // namespace corvane
