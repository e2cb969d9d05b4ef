#pragma once
// Windows virtual-key codes, for portable code. Dear ImGui 1.86 reads the keyboard as an
// array of key states indexed by these codes (io.KeysDown), both in the window and in
// headless tests; it has no names of its own for letters and digits, so shortcuts test
// e.g. ImGui::IsKeyPressed(vk::key_1).

#include <cstdint>

struct ImGuiIO;

namespace corvane::vk {

inline constexpr std::uint16_t back = 0x08;
inline constexpr std::uint16_t tab = 0x09;
inline constexpr std::uint16_t enter = 0x0D;
// Keypad Enter: Windows reports VK_RETURN with the extended-key flag; the window gives it
// this code of its own (unassigned by Windows) so that Dear ImGui tells the two apart.
inline constexpr std::uint16_t keypad_enter = 0x0E;
inline constexpr std::uint16_t shift = 0x10;
inline constexpr std::uint16_t control = 0x11;
inline constexpr std::uint16_t menu = 0x12;  // Alt
inline constexpr std::uint16_t escape = 0x1B;
inline constexpr std::uint16_t space = 0x20;
inline constexpr std::uint16_t prior = 0x21;  // Page Up
inline constexpr std::uint16_t next = 0x22;   // Page Down
inline constexpr std::uint16_t end = 0x23;
inline constexpr std::uint16_t home = 0x24;
inline constexpr std::uint16_t left = 0x25;
inline constexpr std::uint16_t up = 0x26;
inline constexpr std::uint16_t right = 0x27;
inline constexpr std::uint16_t down = 0x28;
inline constexpr std::uint16_t insert = 0x2D;
inline constexpr std::uint16_t del = 0x2E;
inline constexpr std::uint16_t key_0 = 0x30;  // '0' .. '9' are 0x30 .. 0x39
inline constexpr std::uint16_t key_1 = 0x31;
inline constexpr std::uint16_t key_2 = 0x32;
inline constexpr std::uint16_t key_3 = 0x33;
inline constexpr std::uint16_t key_4 = 0x34;
inline constexpr std::uint16_t key_5 = 0x35;
inline constexpr std::uint16_t key_a = 0x41;  // 'A' .. 'Z' are 0x41 .. 0x5A
inline constexpr std::uint16_t lwin = 0x5B;
inline constexpr std::uint16_t rwin = 0x5C;
inline constexpr std::uint16_t f4 = 0x73;
inline constexpr std::uint16_t lshift = 0xA0;
inline constexpr std::uint16_t rshift = 0xA1;
inline constexpr std::uint16_t lcontrol = 0xA2;
inline constexpr std::uint16_t rcontrol = 0xA3;
inline constexpr std::uint16_t lmenu = 0xA4;
inline constexpr std::uint16_t rmenu = 0xA5;

// The letter or digit key of an ASCII character ('a' and 'A' give the same key); 0 for
// anything else.
constexpr std::uint16_t of_char(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint16_t>(c);
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint16_t>(c);
  if (c >= 'a' && c <= 'z') return static_cast<std::uint16_t>(c - 'a' + 'A');
  return 0;
}

// Dear ImGui's navigation and text-editing keys (io.KeyMap) mapped to these codes, as
// the Win32 back-end does; headless tests install the same map.
void install_key_map(ImGuiIO& io);

}  // namespace corvane::vk
