/*
 * Queues input messages and replays them one state change per frame: push() coalesces consecutive
 * pointer moves and drops only non-transitions when full, step() applies events until one presses
 * or releases something, and write_to() copies the resulting InputState into Dear ImGui. Pointer,
 * buttons and keys persist across steps; wheel, characters and focus loss last one step only.
 * button_down_after_queue() looks ahead through what is still queued without applying it.
 */
#include "ui/host/input_replay.h"

#include <cfloat>

#include <imgui.h>

#include "ui/virtual_keys.h"

namespace corvane {
namespace {

// These are the events that can change a button or key; push() keeps them past kCapacity, and
// step() may end on them.
bool is_transition(const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::MouseButton:
    case InputEvent::Kind::Key:
    case InputEvent::Kind::FocusLost:
    case InputEvent::Kind::ReleaseButtons: return true;
    default: return false;
  }
}

// Shift, Ctrl and Alt arrive by side; a bare code counts as the left one.
std::uint16_t sided(std::uint16_t key) {
  // The generic codes are never stored directly here; set_key derives them from both sides.
  switch (key) {
    case vk::shift: return vk::lshift;
    case vk::control: return vk::lcontrol;
    case vk::menu: return vk::lmenu;
    default: return key;
  }
}

}  // namespace

void InputReplay::push(const InputEvent& event) {
  // Only a move right after a move is merged; a move after a click stays separate so the click
  // keeps its own position.
  if (event.kind == InputEvent::Kind::MouseMove && !queue_.empty() &&
      queue_.back().kind == InputEvent::Kind::MouseMove) {
    queue_.back() = event;  // only the latest position matters
    return;
  }
  if (queue_.size() >= kCapacity && !is_transition(event)) return;
  queue_.push_back(event);
}

void InputReplay::set_key(std::uint16_t key, bool down) {
  state_.keys[sided(key)] = down;
  // The generic slot is the union of both sides: with both Shifts down, releasing the left one
  // leaves vk::shift down.
  auto both = [&](std::uint16_t generic, std::uint16_t l, std::uint16_t r) {
    state_.keys[generic] = state_.keys[l] || state_.keys[r];
  };
  both(vk::shift, vk::lshift, vk::rshift);
  both(vk::control, vk::lcontrol, vk::rcontrol);
  both(vk::menu, vk::lmenu, vk::rmenu);
}

bool InputReplay::apply(const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::MouseMove:
      state_.pointer = std::array<float, 2>{event.x, event.y};
      return false;
    case InputEvent::Kind::MouseLeave: state_.pointer.reset(); return false;
    case InputEvent::Kind::Wheel:
      state_.wheel_x += event.x;
      state_.wheel_y += event.y;
      return false;
    case InputEvent::Kind::Char: state_.chars.push_back(event.unit); return false;
    case InputEvent::Kind::MouseButton: {
      bool& held = state_.buttons[static_cast<int>(event.button)];
      // Pressing a held button changes nothing and does not end the step.
      if (held == event.down) return false;
      held = event.down;
      return true;
    }
    case InputEvent::Kind::Key: {
      // Codes outside the 256-entry table are ignored rather than indexed.
      if (event.key >= state_.keys.size()) return false;
      if (state_.keys[sided(event.key)] == event.down) return false;  // repeat, stray release
      set_key(event.key, event.down);
      return true;
    }
    case InputEvent::Kind::FocusLost: {
      bool any = false;
      // Focus loss ends the step only when some key was down; its flag is set either way.
      for (bool k : state_.keys) any = any || k;
      state_.keys.fill(false);
      state_.focus_lost = true;
      return any;
    }
    case InputEvent::Kind::ReleaseButtons: {
      bool any = false;
      for (bool b : state_.buttons) any = any || b;
      state_.buttons.fill(false);
      return any;
    }
  }
  return false;
}

const InputState& InputReplay::step() {
  // Wheel, characters and focus loss accumulate per step, while pointer, buttons and keys carry
  // over.
  state_.wheel_x = 0.0f;
  state_.wheel_y = 0.0f;
  state_.chars.clear();
  state_.focus_lost = false;
  while (!queue_.empty()) {
    const InputEvent event = queue_.front();
    queue_.pop_front();
    // Example: a queue of move, press, move, release is played as move plus press in one frame and
    // move plus release in the next.
    if (apply(event)) break;
  }
  return state_;
}

bool InputReplay::button_down_after_queue(MouseButton button) const {
  // Starts from the current state and follows the remaining queue, last event winning, without
  // changing anything.
  bool down = state_.buttons[static_cast<int>(button)];
  for (const InputEvent& event : queue_) {
    if (event.kind == InputEvent::Kind::MouseButton && event.button == button) down = event.down;
    if (event.kind == InputEvent::Kind::ReleaseButtons) down = false;
  }
  return down;
}

void InputReplay::write_to(ImGuiIO& io, float pixels_per_point) const {
  // A non-positive scale falls back to 1 so the division stays defined.
  const float scale = pixels_per_point > 0.0f ? pixels_per_point : 1.0f;
  if (state_.pointer) {
    io.MousePos = ImVec2((*state_.pointer)[0] / scale, (*state_.pointer)[1] / scale);
  } else {
    // -FLT_MAX on both axes is how Dear ImGui is told there is no pointer.
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
  }
  for (int i = 0; i < kMouseButtonCount; ++i) io.MouseDown[i] = state_.buttons[i];
  for (std::size_t i = 0; i < state_.keys.size(); ++i) io.KeysDown[i] = state_.keys[i];
  io.KeyCtrl = state_.keys[vk::control];
  io.KeyShift = state_.keys[vk::shift];
  io.KeyAlt = state_.keys[vk::menu];
  // Super is down when either Windows key is.
  io.KeySuper = state_.keys[vk::lwin] || state_.keys[vk::rwin];
  io.MouseWheel = state_.wheel_y;
  io.MouseWheelH = state_.wheel_x;
  for (char16_t unit : state_.chars) io.AddInputCharacterUTF16(static_cast<ImWchar16>(unit));
  if (state_.focus_lost) io.AddFocusEvent(false);
}

}  // namespace corvane
