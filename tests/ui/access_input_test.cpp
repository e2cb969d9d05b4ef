// Tab across the whole window and assistive clients' requests, on the window's panels
// drawn headlessly (the frames run through the window's FrameRunner).

#include "ui/access/access_input.h"

#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "support/chrome_frame.h"
#include "support/imgui_harness.h"
#include "ui/virtual_keys.h"
#include "ui/widgets/standard_widgets.h"

namespace corvane {
namespace {

TEST(FocusOrder, NextAndPreviousWrap) {
  const std::vector<AccessId> order{4, 5, 6};
  const struct {
    std::optional<AccessId> current;
    bool backwards;
    AccessId expected;
  } cases[] = {
      {std::nullopt, false, 4},
      {std::nullopt, true, 6},
      {4, false, 5},
      {6, false, 4},
      {4, true, 6},
      {5, true, 4},
      {99, false, 4},
      {99, true, 6},
  };
  for (const auto& c : cases)
    EXPECT_EQ(next_in_focus_order(order, c.current, c.backwards), c.expected);
  EXPECT_EQ(next_in_focus_order({}, 4, false), std::nullopt);
}

struct WindowFixture {
  WindowFixture() {
    chrome.extra = [this](const UiContext& ui) {
      const Rect rect = allocate_rect({200.0f, 20.0f});
      const ImGuiID id = widget_id("test_scale_slider");
      slider_id = id;
      const std::string text = std::to_string(static_cast<int>(scale));
      slider_in_rect(ui, rect, id, scale, SliderRange{85.0f, 150.0f, 5.0f}, "UI Scale (%)", text);
    };
    settle();
  }
  void settle() {
    harness.settle([&](WindowContext& w) { chrome.draw(w); });
  }
  void frame() {
    harness.frame([&](WindowContext& w) { chrome.draw(w); });
  }
  std::shared_ptr<const AccessSnapshot> tree() { return harness.context().access_hub().latest(); }
  std::optional<AccessId> focused() {
    const AccessNode* n = tree()->focused();
    return n ? std::optional<AccessId>(n->id) : std::nullopt;
  }
  AccessId id_of(std::string_view label) {
    for (const AccessNode& n : tree()->nodes()) {
      if (n.label == label) return n.id;
    }
    ADD_FAILURE() << "no node " << label;
    return 0;
  }
  void tab(bool shift = false) {
    if (shift) harness.key(vk::lshift, true);
    harness.tap(vk::tab);
    if (shift) harness.key(vk::lshift, false);
    settle();
  }
  void post(AccessRequest::Kind kind, AccessId id, double number = 0.0) {
    AccessRequest r;
    r.kind = kind;
    r.id = id;
    r.number = number;
    ASSERT_TRUE(harness.context().access_hub().post(r));
  }

  test::ImGuiHarness harness;
  test::ChromeFrame chrome;
  float scale = 100.0f;
  ImGuiID slider_id = 0;
};

TEST(ClientRequests, InvokingARailRowSwitchesThePage) {
  WindowFixture f;
  f.post(AccessRequest::Kind::Select, f.id_of("Undervolt & V/F"));
  f.settle();
  f.frame();
  EXPECT_EQ(f.chrome.page, Page::Control);
  EXPECT_EQ(f.tree()->find(f.id_of("Undervolt & V/F"))->selected, std::optional<bool>(true));
  EXPECT_EQ(f.tree()->find(f.id_of("Telemetry & Overview"))->selected, std::optional<bool>(false));
}

TEST(ClientRequests, InvokingATitleBarButtonQueuesItsAction) {
  WindowFixture f;
  f.post(AccessRequest::Kind::Invoke, f.id_of("Minimize to tray"));
  f.frame();
  ASSERT_EQ(f.chrome.actions.size(), 1u);
  EXPECT_NE(f.chrome.actions[0].get_if<UiAction::HideToTray>(), nullptr);
}

TEST(ClientRequests, SetValueReachesTheSliderInTheNextFrame) {
  WindowFixture f;
  const AccessId slider = f.id_of("UI Scale (%)");
  EXPECT_EQ(f.tree()->find(slider)->numeric_value, std::optional<double>(100.0));
  f.post(AccessRequest::Kind::SetValue, slider, 125.0);
  f.frame();
  EXPECT_FLOAT_EQ(f.scale, 125.0f);
  f.frame();
  EXPECT_EQ(f.tree()->find(slider)->numeric_value, std::optional<double>(125.0));
  EXPECT_EQ(f.tree()->find(slider)->value, "125");
  // Off the slider's steps and range: rounded to a step, then held to the range.
  f.post(AccessRequest::Kind::SetValue, slider, 133.0);
  f.frame();
  EXPECT_FLOAT_EQ(f.scale, 135.0f);
  f.post(AccessRequest::Kind::SetValue, slider, 400.0);
  f.frame();
  EXPECT_FLOAT_EQ(f.scale, 150.0f);
}

TEST(ClientRequests, UnknownElementsAreIgnored) {
  WindowFixture f;
  f.post(AccessRequest::Kind::Invoke, 12345);
  f.frame();
  EXPECT_TRUE(f.chrome.actions.empty());
  EXPECT_EQ(f.chrome.page, Page::Home);
}

}  // namespace
}  // namespace corvane
