/*
 * InputReplay queues raw input events and hands them out in steps. Each step returns an InputState
 * for one frame, so a press and its release never fall in the same frame. Moves collapse into the
 * latest position and wheel turns add up. Key repeats, stray releases and typed characters fold
 * into the step around them. Some tests call push and step on a bare InputReplay. Others go
 * through ImGuiHarness to check that ImGui sees clicks, modifiers, shortcuts and text, and that
 * pointer positions arrive converted from device pixels to points.
 */
#include "ui/host/input_replay.h"

#include <string>

#include <gtest/gtest.h>
#include <imgui.h>

#include "support/imgui_harness.h"
#include "ui/virtual_keys.h"

namespace corvane {
namespace {

using test::ImGuiHarness;

// settle returns 2, one frame each for the press and the release. Together with the first frame
// this gives the down pattern false, true, false.
TEST(InputReplay, PressAndReleaseBetweenTwoFramesGetAFrameEach) {
  ImGuiHarness ui;
  int clicks = 0;
  int releases = 0;
  std::vector<bool> down_per_frame;
  auto draw = [&](WindowContext&) {
    clicks += ImGui::IsMouseClicked(ImGuiMouseButton_Left) ? 1 : 0;
    releases += ImGui::IsMouseReleased(ImGuiMouseButton_Left) ? 1 : 0;
    down_per_frame.push_back(ImGui::IsMouseDown(ImGuiMouseButton_Left));
  };
  ui.frame(draw);
  ui.click(40, 30);  // all three arrive before the next frame
  EXPECT_EQ(ui.settle(draw), 2);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(down_per_frame, (std::vector<bool>{false, true, false}));
  // With the harness defaults the click position reaches ImGui unchanged.
  EXPECT_FLOAT_EQ(ImGui::GetIO().MousePos.x, 40.0f);
}

// The button covers x 20–120 and y 20–50 in a window at the origin. (60,35) falls inside it, while
// (250,150) misses it.
TEST(InputReplay, AButtonOnScreenIsClickedByAQuickClick) {
  ImGuiHarness ui;
  int pressed = 0;
  auto draw = [&](WindowContext&) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(300, 200));
    ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::SetCursorPos(ImVec2(20, 20));
    if (ImGui::Button("Apply", ImVec2(100, 30))) ++pressed;
    ImGui::End();
  };
  ui.frame(draw);
  ui.click(60, 35);
  ui.settle(draw);
  EXPECT_EQ(pressed, 1);
  ui.click(250, 150);  // beside it
  ui.settle(draw);
  EXPECT_EQ(pressed, 1);
}

TEST(InputReplay, MovesCoalesceAndRideWithTheNextPress) {
  InputReplay replay;
  // A hundred moves leave one queued entry, at (99,99).
  for (int i = 0; i < 100; ++i) replay.push(InputEvent::mouse_move(float(i), float(i)));
  EXPECT_EQ(replay.queued(), 1u);
  replay.push(InputEvent::wheel(0, 1));
  replay.push(InputEvent::wheel(0, 2));
  // The press ends the first step, so both wheel turns (1+2=3) and the earlier move ride with it.
  // buttons[1] is the right button.
  replay.push(InputEvent::mouse_button(MouseButton::Right, true));
  // A move queued after the press goes into the following step.
  replay.push(InputEvent::mouse_move(5, 6));
  const InputState& first = replay.step();
  EXPECT_TRUE(first.buttons[1]);
  EXPECT_EQ(first.pointer, (std::array<float, 2>{99, 99}));  // the press happened there
  EXPECT_FLOAT_EQ(first.wheel_y, 3.0f);
  const InputState& second = replay.step();
  EXPECT_EQ(second.pointer, (std::array<float, 2>{5, 6}));
  EXPECT_FLOAT_EQ(second.wheel_y, 0.0f);  // wheel turns count once
  EXPECT_FALSE(replay.pending());
}

// The stray release and the press land in the first step. The repeat and both characters join the
// final release in the second step, and neither the repeat nor a character starts a step of its
// own.
TEST(InputReplay, KeyRepeatsAndStrayReleasesDoNotEndAStep) {
  InputReplay replay;
  replay.push(InputEvent::key_event(vk::key_a, false));  // stray release
  replay.push(InputEvent::key_event(vk::key_a, true));
  replay.push(InputEvent::character(u'a'));
  replay.push(InputEvent::key_event(vk::key_a, true));  // repeat
  replay.push(InputEvent::character(u'a'));
  replay.push(InputEvent::key_event(vk::key_a, false));
  EXPECT_TRUE(replay.step().keys[vk::key_a]);
  const InputState& second = replay.step();
  EXPECT_FALSE(second.keys[vk::key_a]);
  EXPECT_EQ(second.chars, (std::vector<char16_t>{u'a', u'a'}));
  EXPECT_FALSE(replay.pending());
}

TEST(InputReplay, ModifiersFollowBothSides) {
  ImGuiHarness ui;
  std::vector<std::string> seen;
  auto draw = [&](WindowContext&) {
    const ImGuiIO& io = ImGui::GetIO();
    seen.push_back(std::string(io.KeyCtrl ? "C" : "-") + (io.KeyShift ? "S" : "-") +
                   (io.KeyAlt ? "A" : "-"));
  };
  // Each of the six key events gets its own frame, so seen has one entry per event.
  ui.key(vk::lcontrol, true);
  ui.key(vk::rcontrol, true);
  ui.key(vk::lcontrol, false);  // the right one is still held
  // The bare shift code counts as the left shift, so releasing right control next leaves shift
  // down and control up.
  ui.key(vk::shift, true);      // a bare code counts as the left key
  ui.key(vk::rcontrol, false);
  // rmenu is the right Alt key, which sets KeyAlt.
  ui.key(vk::rmenu, true);
  ui.settle(draw);
  EXPECT_EQ(seen, (std::vector<std::string>{"C--", "C--", "C--", "CS-", "-S-", "-SA"}));
}

TEST(InputReplay, CtrlDigitShortcutIsSeenAsAKeyPress) {
  ImGuiHarness ui;
  int page = 0;
  auto draw = [&](WindowContext&) {
    if (ImGui::GetIO().KeyCtrl && ImGui::IsKeyPressed(vk::key_3)) page = 3;
  };
  // Control is already held when key_3 is tapped, so the frame of the key press sees both.
  ui.key(vk::lcontrol, true);
  ui.tap(vk::key_3);
  ui.key(vk::lcontrol, false);
  ui.settle(draw);
  EXPECT_EQ(page, 3);
}

TEST(InputReplay, TypedTextReachesATextField) {
  ImGuiHarness ui;
  char text[32] = "";
  auto draw = [&](WindowContext&) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 100));
    ImGui::Begin("form", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::SetCursorPos(ImVec2(10, 10));
    ImGui::SetNextItemWidth(200);
    ImGui::InputText("##path", text, sizeof text);
    ImGui::End();
  };
  ui.frame(draw);
  // Clicking at (50,20) hits the field (x 10–210), which gives it focus for the typing. The
  // backspace then deletes the "x" before "y" is typed.
  ui.click(50, 20);
  ui.type("C:\\x");
  ui.tap(vk::back);
  ui.type("y");
  ui.settle(draw);
  EXPECT_STREQ(text, "C:\\y");
}

TEST(InputReplay, FocusLossReleasesKeysAndReleaseButtonsFreesTheMouse) {
  InputReplay replay;
  replay.push(InputEvent::key_event(vk::lshift, true));
  replay.push(InputEvent::mouse_button(MouseButton::Left, true));
  replay.step();
  replay.step();
  // After pressing lshift, the generic shift code reads as down too.
  EXPECT_TRUE(replay.state().keys[vk::shift]);
  EXPECT_TRUE(replay.button_down_after_queue(MouseButton::Left));
  replay.push(InputEvent::focus_lost());
  replay.push(InputEvent::release_buttons());
  // button_down_after_queue looks at the queued events as well, so the queued release_buttons
  // already counts before any step.
  EXPECT_FALSE(replay.button_down_after_queue(MouseButton::Left));
  const InputState& after_focus = replay.step();
  EXPECT_TRUE(after_focus.focus_lost);
  EXPECT_FALSE(after_focus.keys[vk::shift]);
  EXPECT_FALSE(after_focus.keys[vk::lshift]);
  // The focus-loss step clears every shift code but leaves the button down. The button release
  // comes in a step of its own.
  EXPECT_TRUE(after_focus.buttons[0]);  // its own step
  EXPECT_FALSE(replay.step().buttons[0]);
}

TEST(InputReplay, AFullQueueDropsMovesButNeverAPressOrRelease) {
  InputReplay replay;
  // Fills the queue to kCapacity with characters, then pushes one more character, a press and a
  // release.
  for (std::size_t i = 0; i < InputReplay::kCapacity; ++i) {
    replay.push(InputEvent::character(u'x'));
  }
  replay.push(InputEvent::character(u'y'));
  replay.push(InputEvent::mouse_button(MouseButton::Left, true));
  replay.push(InputEvent::mouse_button(MouseButton::Left, false));
  // Only the press and the release are counted beyond capacity, so the extra character was not
  // queued.
  EXPECT_EQ(replay.queued(), InputReplay::kCapacity + 2);
  EXPECT_TRUE(replay.step().buttons[0]);
  EXPECT_FALSE(replay.step().buttons[0]);
}

TEST(InputReplay, PointerOutsideTheWindowIsNoPosition) {
  // At 2 device pixels per point, (100,50) becomes (50,25) in points.
  ImGuiHarness ui(800, 600, 2.0f);
  ui.move_mouse(100, 50);
  ui.frame([](WindowContext&) {});
  EXPECT_FLOAT_EQ(ImGui::GetIO().MousePos.x, 50.0f);  // device pixels to points
  EXPECT_FLOAT_EQ(ImGui::GetIO().MousePos.y, 25.0f);
  // After mouse_leave the pointer has no valid position.
  ui.input().push(InputEvent::mouse_leave());
  ui.frame([](WindowContext&) {});
  EXPECT_FALSE(ImGui::IsMousePosValid());
}

}  // namespace
}  // namespace corvane
