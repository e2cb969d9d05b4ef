#pragma once
// One byte from the tray icon and its menu to the window; 0..3 are the ThermalPolicy
// numbers. The handlers only send it and ask for a repaint: the window acts on it in its
// next frame.

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvane {

enum class TrayCommand : std::uint8_t {
  SetAutoAdaptive = 0,
  SetConservative = 1,
  SetMaxCooling = 2,
  SetManualOverride = 3,
  ShowWindow = 4,
  SafeStockReset = 6,
  Quit = 7,
};

// The actionable menu items, in the order the menu handler compares them.
enum class TrayMenuItem {
  Open,
  AutoAdaptive,
  Conservative,
  MaxCooling,
  ManualOverride,
  SafeStockReset,
  Quit
};

TrayCommand tray_command_for(TrayMenuItem item);

enum class TrayMouseButton { Left, Right, Middle };
enum class TrayIconEventKind { ButtonDown, ButtonUp, DoubleClick, Enter, Move, Leave };

// Only a released left click or a left double click opens the window.
bool tray_icon_event_shows_window(TrayIconEventKind kind, TrayMouseButton button);

inline constexpr std::string_view kTrayTooltip = "Corvane — Auto Undervolt Daemon";
inline constexpr std::string_view kTrayStatusItem = "Corvane — Background Daemon Active";

}  // namespace corvane
