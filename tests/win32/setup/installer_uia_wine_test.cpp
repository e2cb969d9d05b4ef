// The installer's window under Wine (on Xvfb) read by a UI Automation client on a thread
// of its own: the window answers WM_GETOBJECT through uiautomationcore, its tree holds
// the texts, the four options as check boxes with their toggle state and the buttons by
// name, in reading order, with the focus on the action button; a Toggle through the
// client changes the option, and Wine's own client side reads the button's and the
// options' names. (As in the program window's probe, the walk calls the provider's
// interfaces as UI Automation does: Wine 8's client side does not navigate custom
// fragments.)

#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/wide_string.h"
#include "platform/win32/com_ptr.h"
#include "setup/installer_app.h"
#include "show_only_system.h"
#include "support/win32_uia_client.h"
#include "ui/access/access_roles.h"
#include "ui/access/win32/uia_api.h"
#include "ui/access/win32/uia_element.h"
#include "ui/host/window_host.h"

namespace corvane::test {
namespace {

using namespace std::chrono_literals;
using win32::ComPtr;

constexpr int kFrameLimit = 3000;
constexpr const char* kOptions[] = {"Add Start Menu shortcut", "Add Desktop shortcut",
                                    "Start minimized in system tray when Windows boots",
                                    "Launch Corvane immediately after install"};

// Every element below `parent`, depth first through the fragment navigation.
void walk(IRawElementProviderFragment* parent,
          std::vector<ComPtr<IRawElementProviderSimple>>& out) {
  IRawElementProviderFragment* child = nullptr;
  parent->Navigate(NavigateDirection_FirstChild, &child);
  while (child && out.size() < 100) {
    ComPtr<IRawElementProviderFragment> held(child);
    out.push_back(query<IRawElementProviderSimple>(child));
    walk(child, out);
    IRawElementProviderFragment* next = nullptr;
    child->Navigate(NavigateDirection_NextSibling, &next);
    child = next;
  }
}

int toggle_state(IRawElementProviderSimple* e, ComPtr<win32::IUiaToggleProvider>* keep = nullptr) {
  IUnknown* pattern = nullptr;
  if (!e || FAILED(e->GetPatternProvider(uia_id::kTogglePattern, &pattern)) || !pattern) return -1;
  ComPtr<IUnknown> held(pattern);
  ComPtr<win32::IUiaToggleProvider> toggle = query<win32::IUiaToggleProvider>(pattern);
  int state = -1;
  if (toggle.get()) toggle->get_ToggleState(&state);
  if (keep) *keep = std::move(toggle);
  return state;
}

struct Shared {
  std::atomic<HWND> hwnd{nullptr};
  std::shared_ptr<AccessHub> hub;
  std::atomic<bool> client_done{false};
};

// What the client thread saw; checked on the test's thread afterwards.
struct ClientReport {
  LRESULT get_object = 0;
  std::vector<std::string> elements;  // "control type: name", in the tree's order
  std::vector<int> option_states;     // toggle state of each option, in kOptions' order
  std::string focused;
  int desktop_after_toggle = -1;
  std::vector<std::string> wine_names;  // the action button and the options, through Wine
  bool done = false;
};

void run_client(Shared& s, ClientReport& r) {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  const HWND hwnd = s.hwnd.load();
  DWORD_PTR answer = 0;
  if (SendMessageTimeoutW(hwnd, WM_GETOBJECT, 0, static_cast<LPARAM>(win32::kUiaRootObjectId),
                          SMTO_BLOCK, 5000, &answer)) {
    r.get_object = static_cast<LRESULT>(answer);
  }
  // The same elements the bridge hands to UI Automation.
  auto link = std::make_shared<win32::UiaWindowLink>();
  link->api = win32::UiaApi::load();
  link->hwnd = hwnd;
  link->hub = s.hub;
  ComPtr<IRawElementProviderSimple> root_simple(win32::make_uia_element(link, 0));
  ComPtr<IRawElementProviderFragment> root = query<IRawElementProviderFragment>(root_simple.get());
  ComPtr<IRawElementProviderFragmentRoot> root_fragment =
      query<IRawElementProviderFragmentRoot>(root_simple.get());
  if (!root.get() || !root_fragment.get()) return;

  std::vector<ComPtr<IRawElementProviderSimple>> elements;
  walk(root.get(), elements);
  IRawElementProviderSimple* button = nullptr;
  IRawElementProviderSimple* desktop = nullptr;
  std::vector<IRawElementProviderSimple*> options(std::size(kOptions), nullptr);
  for (const auto& e : elements) {
    const std::string name = string_property(e.get(), UIA_NamePropertyId);
    r.elements.push_back(std::to_string(int_property(e.get(), UIA_ControlTypePropertyId)) + ": " +
                         name);
    if (name == "INSTALL CORVANE") button = e.get();
    for (std::size_t i = 0; i < std::size(kOptions); ++i) {
      if (name == kOptions[i]) options[i] = e.get();
    }
  }
  desktop = options[1];
  for (IRawElementProviderSimple* option : options) r.option_states.push_back(toggle_state(option));

  IRawElementProviderFragment* focus = nullptr;
  root_fragment->GetFocus(&focus);
  ComPtr<IRawElementProviderFragment> focus_ref(focus);
  if (focus)
    r.focused = string_property(query<IRawElementProviderSimple>(focus).get(), UIA_NamePropertyId);

  // A Toggle through the client: the next frame shows the option off.
  ComPtr<win32::IUiaToggleProvider> toggle;
  if (toggle_state(desktop, &toggle) >= 0 && toggle.get() && SUCCEEDED(toggle->Toggle())) {
    for (int i = 0; i < 1000 && toggle_state(desktop) != win32::UiaToggleState_Off; ++i)
      std::this_thread::sleep_for(10ms);
    r.desktop_after_toggle = toggle_state(desktop);
  }

  // Last: UI Automation's own client functions, where Wine has them.
  r.wine_names.push_back(wine_name(button));
  for (IRawElementProviderSimple* option : options) r.wine_names.push_back(wine_name(option));
  r.done = true;
  CoUninitialize();
}

class ClientApp final : public WindowApp {
 public:
  ClientApp(WindowContext& w, setup::SetupSystem& system,
            std::optional<setup::SelfCleanup>& cleanup, Shared& shared, ClientReport& report,
            bool& desktop_option)
      : app_(w, system, false, cleanup),
        s_(shared),
        report_(report),
        desktop_option_(desktop_option) {}
  ~ClientApp() override {
    if (client_.joinable()) client_.join();
  }

  void frame(WindowContext& w) override {
    ++frames_;
    w.request_repaint();
    app_.frame(w);
    desktop_option_ = app_.options().desktop;
    if (frames_ == 10) {
      s_.hub = w.shared_access_hub();
      s_.hwnd = reinterpret_cast<HWND>(*w.native_handle());
      client_ = std::thread([this] {
        run_client(s_, report_);
        s_.client_done = true;
      });
    }
    if (s_.client_done || frames_ > kFrameLimit) w.commands().close();
  }

 private:
  setup::InstallerApp app_;
  Shared& s_;
  ClientReport& report_;
  bool& desktop_option_;
  std::thread client_;
  int frames_ = 0;
};

TEST(InstallerWindowUnderWine, UiAutomationClientReadsButtonAndOptionsByName) {
  ShowOnlySystem system(std::string(1024, 'x'));
  std::optional<setup::SelfCleanup> cleanup;
  WindowOptions options;
  options.title = setup::installer_title(false);
  options.app_name = "CorvaneInstallerUiaTest";
  options.inner_size = {setup::kInstallerWidth, setup::kInstallerHeight};
  options.resizable = false;
  Shared shared;
  ClientReport report;
  bool desktop_option = true;
  const Status run = run_window(options, [&](WindowContext& w) {
    return std::make_unique<ClientApp>(w, system, cleanup, shared, report, desktop_option);
  });
  ASSERT_TRUE(run.ok()) << run.error();
  ASSERT_TRUE(report.done) << "the client did not finish";
  EXPECT_NE(report.get_object, 0) << "WM_GETOBJECT was not answered with a provider";

  const std::string check_box = std::to_string(uia_id::kCheckBox) + ": ";
  const std::string button = std::to_string(uia_id::kButton) + ": ";
  const std::string text = std::to_string(uia_id::kText) + ": ";
  const std::vector<std::string> expected = {
      text + "CORVANE INSTALLER", text + "Install Location (per-user, no admin rights required):",
      check_box + kOptions[0],    check_box + kOptions[1],
      check_box + kOptions[2],    check_box + kOptions[3],
      button + "INSTALL CORVANE", button + "Cancel",
  };
  // In this order, among the others (the version line, the folder, the note).
  std::size_t at = 0;
  for (const std::string& element : report.elements) {
    if (at < expected.size() && element == expected[at]) ++at;
  }
  EXPECT_EQ(at, expected.size()) << "missing or out of order: "
                                 << (at < expected.size() ? expected[at] : "")
                                 << "\nread: " << ::testing::PrintToString(report.elements);

  EXPECT_EQ(report.option_states, (std::vector<int>(4, win32::UiaToggleState_On)));
  EXPECT_EQ(report.focused, "INSTALL CORVANE");
  EXPECT_EQ(report.desktop_after_toggle, win32::UiaToggleState_Off);
  EXPECT_FALSE(desktop_option);
  EXPECT_EQ(report.wine_names, (std::vector<std::string>{"INSTALL CORVANE", kOptions[0],
                                                         kOptions[1], kOptions[2], kOptions[3]}));
  EXPECT_FALSE(cleanup.has_value());
}

}  // namespace
}  // namespace corvane::test
