#include "tray/tray_command.h"

namespace corvane {

// Maps each menu item to the byte the window receives.
TrayCommand tray_command_for(TrayMenuItem item) {
  switch (item) {
    case TrayMenuItem::Open: return TrayCommand::ShowWindow;
    case TrayMenuItem::AutoAdaptive: return TrayCommand::SetAutoAdaptive;
    case TrayMenuItem::Conservative: return TrayCommand::SetConservative;
    case TrayMenuItem::MaxCooling: return TrayCommand::SetMaxCooling;
    case TrayMenuItem::ManualOverride: return TrayCommand::SetManualOverride;
    case TrayMenuItem::SafeStockReset: return TrayCommand::SafeStockReset;
    case TrayMenuItem::Quit: return TrayCommand::Quit;
  }
  // Reached only by a value outside the enumerators, which falls back to ShowWindow.
  return TrayCommand::ShowWindow;
}

bool tray_icon_event_shows_window(TrayIconEventKind kind, TrayMouseButton button) {
  // Button-down, hover and any right or middle click leave the window as it is.
  return button == TrayMouseButton::Left &&
         (kind == TrayIconEventKind::ButtonUp || kind == TrayIconEventKind::DoubleClick);
}

}  // namespace corvane
