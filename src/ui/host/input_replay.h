#pragma once
// Dear ImGui 1.86 reads input as state once per frame: a button pressed and released
// between two frames would never be seen. The window therefore queues every input
// message here and each frame replays the queue up to the next change of a button or key
// (pointer moves, wheel turns and typed characters before it ride along), so every press
// and every release gets a frame of its own. The window draws frames while events wait.

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

#include "ui/input_event.h"

struct ImGuiIO;

namespace corvane {

struct InputState {
  std::optional<std::array<float, 2>> pointer;  // device pixels; none outside the window
  std::array<bool, kMouseButtonCount> buttons{};
  std::array<bool, 256> keys{};  // by virtual-key code; Shift, Ctrl, Alt also by side
  float wheel_x = 0.0f;          // this frame's notches
  float wheel_y = 0.0f;
  std::vector<char16_t> chars;  // this frame's typed text
  bool focus_lost = false;      // this frame
};

class InputReplay {
 public:
  // Most events that may wait; beyond it pointer moves, wheel turns and characters are
  // dropped (never a press or release, so no button or key can stick).
  static constexpr std::size_t kCapacity = 4096;

  void push(const InputEvent& event);
  bool pending() const { return !queue_.empty(); }
  std::size_t queued() const { return queue_.size(); }

  // Replays the queue up to and including the next change of a button or key and
  // returns the state for this frame. Key repeats and releases of keys that are not
  // down change nothing and do not end the step.
  const InputState& step();

  // The state of a mouse button once every queued event has been replayed.
  bool button_down_after_queue(MouseButton button) const;

  const InputState& state() const { return state_; }

  // Writes the state into Dear ImGui's input: pointer in points (device pixels divided by
  // `pixels_per_point`), buttons, keys and modifiers, wheel, characters, focus loss.
  void write_to(ImGuiIO& io, float pixels_per_point) const;

 private:
  // Applies one event; true when it changed a button or key.
  bool apply(const InputEvent& event);
  void set_key(std::uint16_t key, bool down);

  std::deque<InputEvent> queue_;
  InputState state_;
};

}  // namespace corvane
