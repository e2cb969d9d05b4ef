// Tab across the whole window and assistive clients' requests, on the window's panels
// drawn headlessly (the frames run through the window's FrameRunner).

#include "ui/access/access_input.h"

#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "support/chrome_frame.h"
#include "support/imgui_harness.h"
#include "support/view_fixture.h"
#include "ui/views/appearance_edits.h"
#include "ui/virtual_keys.h"
#include "ui/widgets/form_widgets.h"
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
  // `settled`: also the frames after which Dear ImGui's own first focus has landed.
  explicit WindowFixture(bool settled = true) {
    chrome.extra = [this](const UiContext& ui) {
      const std::string text = std::to_string(static_cast<int>(scale));
      value_slider(ui, "UI Scale (%)", scale, SliderRange{85.0f, 150.0f, 5.0f}, text);
      // A hex field as the Appearance view draws one: a change is parsed at once.
      TextFieldOptions options;
      options.width = 120.0f;
      if (text_field(ui, "Focus Ring hex", hex, options)) {
        ++hex_changes;
        hex_colour = parse_hex_color(hex);
      }
      options.width = 200.0f;
      text_field_multiline(ui, "Theme JSON", json, options);
    };
    settle();
    // Dear ImGui gives the window that appeared last an element with the keyboard focus
    // (hidden until the keyboard is used) a frame later.
    if (!settled) return;
    frame();
    frame();
  }
  void settle() {
    harness.settle([&](WindowContext& w) { chrome.draw(w, &paint); });
  }
  // One frame; `paint` holds what it painted.
  void frame() {
    paint.clear();
    harness.frame([&](WindowContext& w) { chrome.draw(w, &paint); });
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

  void post_text(AccessId id, std::string text) {
    AccessRequest r;
    r.kind = AccessRequest::Kind::SetText;
    r.id = id;
    r.text = std::move(text);
    ASSERT_TRUE(harness.context().access_hub().post(r));
  }
  // Whether this frame painted the focus ring around the node's element.
  bool ring_around(AccessId id) {
    const AccessNode* node = tree()->find(id);
    if (!node) return false;
    const Rgba ring = opaque(chrome.config.palette.focus_ring);
    for (const PaintOp* op : paint.of_kind(PaintOp::Kind::RectStroke)) {
      if (op->stroke.color == ring && op->requested_rect.contains(node->bounds.center()))
        return true;
    }
    return false;
  }
  // The panel (top-level node) that holds the node.
  AccessId panel_of(AccessId id) {
    std::optional<AccessId> up = id;
    AccessId top = id;
    while (up && *up != 0) {
      top = *up;
      up = tree()->parent(*up);
    }
    return top;
  }

  test::ImGuiHarness harness;
  test::ChromeFrame chrome;
  PaintRecorder paint;
  float scale = 100.0f;
  std::string hex = "#F2C14E";
  int hex_changes = 0;
  std::optional<Rgb> hex_colour;
  std::string json;
};

// Presses Tab (or Shift+Tab) and draws exactly the one frame the press gets.
void press_tab(WindowFixture& f, bool shift) {
  if (shift) f.harness.key(vk::lshift, true);
  f.harness.key(vk::tab, true);
  if (shift) f.frame();  // the Shift press gets a frame of its own
  f.frame();
}

void release_tab(WindowFixture& f, bool shift) {
  f.harness.key(vk::tab, false);
  if (shift) f.harness.key(vk::lshift, false);
  f.settle();
}

TEST(TabOrder, TabVisitsEveryFocusableElementOfTheWindowInPanelOrder) {
  WindowFixture f;
  const std::vector<AccessId> order = f.tree()->focus_order();
  ASSERT_GE(order.size(), 12u);
  f.post(AccessRequest::Kind::Focus, order.back());
  f.frame();
  ASSERT_EQ(f.focused(), order.back());
  const std::vector<AccessId>& panels = panel_reading_order();
  std::vector<AccessId> visited_panels;
  for (std::size_t i = 0; i <= order.size(); ++i) {
    const AccessId expected = order[i % order.size()];
    press_tab(f, false);
    // The frame drawn for the press already shows the element focused, with its ring.
    EXPECT_EQ(f.focused(), expected) << "press " << i;
    EXPECT_TRUE(f.ring_around(expected))
        << "press " << i << ": " << f.tree()->find(expected)->label;
    const AccessId panel = f.panel_of(expected);
    if (visited_panels.empty() || visited_panels.back() != panel) visited_panels.push_back(panel);
    release_tab(f, false);
  }
  // Title bar, rail, central panel (the status strip has no focusable element), the test's
  // own elements after the panels; then back to the title bar.
  ASSERT_GE(visited_panels.size(), 5u);
  EXPECT_EQ(std::vector<AccessId>(visited_panels.begin(), visited_panels.begin() + 3),
            std::vector<AccessId>(panels.begin(), panels.begin() + 3));
  EXPECT_EQ(visited_panels.back(), panels.front());
}

TEST(TabOrder, ShiftTabGoesBackAndWraps) {
  WindowFixture f;
  const std::vector<AccessId> order = f.tree()->focus_order();
  ASSERT_GE(order.size(), 3u);
  f.post(AccessRequest::Kind::Focus, order.front());
  f.frame();
  press_tab(f, true);
  EXPECT_EQ(f.focused(), order.back());
  EXPECT_TRUE(f.ring_around(order.back()));
  release_tab(f, true);
  press_tab(f, true);
  EXPECT_EQ(f.focused(), order[order.size() - 2]);
  release_tab(f, true);
  press_tab(f, false);
  EXPECT_EQ(f.focused(), order.back());
  release_tab(f, false);
  press_tab(f, false);
  EXPECT_EQ(f.focused(), order.front());
}

TEST(TabOrder, TabFromTheRailsLastElementEntersTheCentralPanel) {
  WindowFixture f;
  const AccessId rail = access_id_from_name("corvane_nav_rail");
  const AccessId central = access_id_from_name("corvane_central_panel");
  const std::vector<AccessId> order = f.tree()->focus_order();
  const auto last_of_rail = std::find_if(order.rbegin(), order.rend(),
                                         [&](AccessId id) { return f.panel_of(id) == rail; });
  ASSERT_NE(last_of_rail, order.rend());
  f.post(AccessRequest::Kind::Focus, *last_of_rail);
  f.frame();
  press_tab(f, false);
  ASSERT_TRUE(f.focused());
  EXPECT_EQ(f.panel_of(*f.focused()), central);
  EXPECT_TRUE(f.ring_around(*f.focused()));
  // And back.
  release_tab(f, false);
  press_tab(f, true);
  EXPECT_EQ(f.focused(), *last_of_rail);
}

TEST(TabOrder, HeldTabRepeatsAtTheKeyboardRate) {
  WindowFixture f;
  const std::vector<AccessId> order = f.tree()->focus_order();
  f.post(AccessRequest::Kind::Focus, order.back());
  f.frame();
  f.harness.key(vk::tab, true);
  f.frame();
  EXPECT_EQ(f.focused(), order[0]);
  // Frames while the key stays down: none moves before the repeat delay...
  f.harness.delta_seconds = 0.1f;
  f.frame();
  EXPECT_EQ(f.focused(), order[0]);
  // ...then one step per frame once it passed (frames slower than the repeat rate).
  f.harness.delta_seconds = 0.5f;
  f.frame();
  EXPECT_EQ(f.focused(), order[1]);
  f.frame();
  EXPECT_EQ(f.focused(), order[2]);
}

TEST(TabOrder, TabIntoATextFieldOpensItForTyping) {
  WindowFixture f;
  const AccessId field = f.id_of("Focus Ring hex");
  const AccessId slider = f.id_of("UI Scale (%)");
  f.post(AccessRequest::Kind::Focus, slider);
  f.frame();
  ASSERT_EQ(f.focused(), slider);
  press_tab(f, false);
  release_tab(f, false);
  EXPECT_EQ(f.focused(), field);
  // Its text is selected: typing replaces it.
  f.harness.type("#1a2B3c");
  f.settle();
  EXPECT_EQ(f.hex, "#1a2B3c");
  EXPECT_EQ(f.hex_colour, (std::optional<Rgb>(Rgb{0x1A, 0x2B, 0x3C})));
  // Tab again leaves the field with its text and goes on.
  press_tab(f, false);
  release_tab(f, false);
  EXPECT_NE(f.focused(), field);
  EXPECT_EQ(f.hex, "#1a2B3c");
}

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

TEST(ClientRequests, FocusTakesEffectInTheNextFrame) {
  WindowFixture f;
  const AccessId button = f.id_of("Minimize to tray");
  const AccessId close = f.id_of("Close window");
  f.post(AccessRequest::Kind::Focus, button);
  f.frame();
  EXPECT_EQ(f.focused(), button);
  EXPECT_TRUE(f.ring_around(button));
  // An arrow key's move that Dear ImGui would apply as the next frame starts does not take
  // the focus back from the element the client chose in the same panel.
  f.harness.key(vk::right, true);
  f.frame();
  f.post(AccessRequest::Kind::Focus, close);
  f.frame();
  EXPECT_EQ(f.focused(), close);
  EXPECT_TRUE(f.ring_around(close));
  EXPECT_FALSE(f.ring_around(button));
  f.harness.key(vk::right, false);
  f.settle();
  EXPECT_EQ(f.focused(), close);
}

TEST(ClientRequests, FocusInTheFrameAfterTheWindowAppeared) {
  // Dear ImGui's own first focus for the window that appeared is due in this frame too.
  WindowFixture f(false);
  const AccessId row = f.id_of("Adaptive Engine");
  f.post(AccessRequest::Kind::Focus, row);
  f.frame();
  EXPECT_EQ(f.focused(), row);
  f.frame();
  EXPECT_EQ(f.focused(), row);
}

TEST(ClientRequests, SetTextReplacesAFieldsTextInTheNextFrame) {
  WindowFixture f;
  const AccessId field = f.id_of("Focus Ring hex");
  f.post_text(field, "#1a2B3c");
  f.frame();
  EXPECT_EQ(f.hex, "#1a2B3c");
  EXPECT_EQ(f.hex_changes, 1);  // the view sees the change as it sees typing
  EXPECT_EQ(f.hex_colour, (std::optional<Rgb>(Rgb{0x1A, 0x2B, 0x3C})));
  EXPECT_EQ(f.tree()->find(field)->value, "#1a2B3c");
  // Control characters are dropped, as typing or pasting them would.
  f.post_text(field, "#12\n34\t56");
  f.frame();
  EXPECT_EQ(f.hex, "#123456");
}

TEST(ClientRequests, SetTextReachesAMultiLineFieldWithItsLineBreaks) {
  WindowFixture f;
  f.post_text(f.id_of("Theme JSON"), "{\n  \"bg\": \"#000000\"\r\n}");
  f.frame();
  EXPECT_EQ(f.json, "{\n  \"bg\": \"#000000\"\n}");
}

TEST(ClientRequests, SetTextReplacesTheTextOfAFieldBeingEdited) {
  WindowFixture f;
  const AccessId field = f.id_of("Focus Ring hex");
  f.post(AccessRequest::Kind::Focus, field);
  f.frame();
  f.harness.type("#0");
  f.settle();
  ASSERT_EQ(f.hex, "#0");
  f.post_text(field, "#ABCDEF");
  f.frame();
  EXPECT_EQ(f.hex, "#ABCDEF");
  f.settle();
  f.frame();
  EXPECT_EQ(f.hex, "#ABCDEF");
  EXPECT_EQ(f.tree()->find(field)->value, "#ABCDEF");
}

TEST(ClientRequests, AnAppearanceHexFieldTakesAClientsTextAsTyping) {
  test::ViewFixture f(Page::Appearance);
  f.draw();
  f.draw();  // grids fit their columns to the frame before
  f.harness.context().access_hub().publish(f.access, 1.0f);
  const AccessNode* field = f.node("Window Background hex");
  ASSERT_NE(field, nullptr);
  AccessRequest r;
  r.kind = AccessRequest::Kind::SetText;
  r.id = field->id;
  r.text = "#1a2B3c";
  ASSERT_TRUE(f.harness.context().access_hub().post(r));
  const std::vector<UiAction> queued = f.one_frame();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_NE(queued[0].get_if<UiAction::ConfigChanged>(), nullptr);
  EXPECT_EQ(f.config.palette.bg, (Rgb{26, 43, 60}));
  EXPECT_EQ(f.config.active_preset_name, "Custom");
  EXPECT_EQ(f.view_state.hex_texts[0], "#1a2B3c");
  EXPECT_EQ(f.node("Window Background hex")->value, "#1a2B3c");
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
