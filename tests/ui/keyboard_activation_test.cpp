#include "ui/keyboard_activation.h"

#include <gtest/gtest.h>

#include <string>

#include "daemon/shared_state.h"
#include "support/ui_fixture.h"
#include "ui/chrome/nav_rail.h"
#include "ui/virtual_keys.h"
#include "ui/widgets/form_widgets.h"
#include "ui/widgets/standard_widgets.h"

namespace corvane {
namespace {

using test::UiFixture;

enum class Control { Button, Checkbox, RailItem };

struct Case {
  std::uint16_t key;
  Control control;
};

// The keyboard focus is on the control; the key is pressed and released.
TEST(KeyboardActivation, EnterKeypadEnterAndSpaceActivateTheFocusedControl) {
  for (std::uint16_t key : {vk::enter, vk::keypad_enter, vk::space}) {
    for (Control control : {Control::Button, Control::Checkbox, Control::RailItem}) {
      SCOPED_TRACE(testing::Message() << "key " << key << " control " << static_cast<int>(control));
      UiFixture f;
      int clicks = 0;
      bool checked = false;
      Page page = Page::Home;
      const SharedState snapshot = SharedState::initial();
      std::vector<UiAction> actions;
      const auto body = [&] {
        switch (control) {
          case Control::Button:
            if (ui_button(f.ui, "APPLY")) ++clicks;
            break;
          case Control::Checkbox: checkbox(f.ui, "Minimize to tray", checked); break;
          case Control::RailItem: draw_nav_rail(f.ui, false, page, snapshot, actions); break;
        }
      };
      f.settle(body);
      // A new window focuses its first element; a navigation key shows the focus (and on
      // the rail moves it from HOME to CONTROL).
      f.tap(control == Control::Button ? vk::tab : vk::down);
      f.settle(body);
      f.tap(key);
      f.settle(body);
      switch (control) {
        case Control::Button: EXPECT_EQ(clicks, 1); break;
        case Control::Checkbox: EXPECT_TRUE(checked); break;
        case Control::RailItem: EXPECT_EQ(page, Page::Control); break;
      }
    }
  }
}

// A field being edited keeps Enter: the press activates nothing else.
TEST(KeyboardActivation, ATextFieldKeepsEnter) {
  for (std::uint16_t key : {vk::enter, vk::keypad_enter}) {
    UiFixture f;
    std::string text;
    int clicks = 0;
    const auto body = [&] {
      text_field(f.ui, "Executable path", text);
      if (ui_button(f.ui, "APPLY")) ++clicks;
    };
    f.settle(body);
    const AccessNode* field = f.access.find_by_label("Executable path");
    ASSERT_NE(field, nullptr);
    f.click(field->bounds.center());
    f.settle(body);
    f.harness.type("ab");
    f.settle(body);
    EXPECT_EQ(text, "ab");
    ASSERT_TRUE(ImGui::GetIO().WantTextInput);
    f.tap(key);
    f.settle(body);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(text, "ab");
  }
}

}  // namespace
}  // namespace corvane
