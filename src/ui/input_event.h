#pragma once
// One piece of user input as the window procedure saw it, kept until a frame replays it.

#include <cstdint>

namespace corvane {

enum class MouseButton : std::uint8_t { Left = 0, Right = 1, Middle = 2, X1 = 3, X2 = 4 };
inline constexpr int kMouseButtonCount = 5;

struct InputEvent {
  enum class Kind : std::uint8_t {
    MouseMove,       // x, y: position in the client area, device pixels
    MouseLeave,      // the pointer left the client area
    MouseButton,     // button, down
    Wheel,           // x, y: horizontal and vertical notches (one notch = 1.0)
    Key,             // key (a virtual-key code), down
    Char,            // unit: one UTF-16 code unit of typed text
    FocusLost,       // the window lost the keyboard: every key counts as released
    ReleaseButtons,  // every mouse button counts as released (the system took the mouse)
  };

  Kind kind = Kind::MouseMove;
  float x = 0.0f;
  float y = 0.0f;
  MouseButton button = MouseButton::Left;
  bool down = false;
  std::uint16_t key = 0;
  char16_t unit = 0;

  static InputEvent mouse_move(float x, float y) {
    InputEvent e;
    e.kind = Kind::MouseMove;
    e.x = x;
    e.y = y;
    return e;
  }
  static InputEvent mouse_leave() {
    InputEvent e;
    e.kind = Kind::MouseLeave;
    return e;
  }
  static InputEvent mouse_button(MouseButton button, bool down) {
    InputEvent e;
    e.kind = Kind::MouseButton;
    e.button = button;
    e.down = down;
    return e;
  }
  static InputEvent wheel(float horizontal, float vertical) {
    InputEvent e;
    e.kind = Kind::Wheel;
    e.x = horizontal;
    e.y = vertical;
    return e;
  }
  static InputEvent key_event(std::uint16_t virtual_key, bool down) {
    InputEvent e;
    e.kind = Kind::Key;
    e.key = virtual_key;
    e.down = down;
    return e;
  }
  static InputEvent character(char16_t unit) {
    InputEvent e;
    e.kind = Kind::Char;
    e.unit = unit;
    return e;
  }
  static InputEvent focus_lost() {
    InputEvent e;
    e.kind = Kind::FocusLost;
    return e;
  }
  static InputEvent release_buttons() {
    InputEvent e;
    e.kind = Kind::ReleaseButtons;
    return e;
  }
};

}  // namespace corvane
