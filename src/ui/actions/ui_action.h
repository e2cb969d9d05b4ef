#pragma once
// A request that a view, panel or shortcut queues while the frame is drawn. The views
// never act on the system themselves: the application object carries the queued actions
// out after drawing, in queue order, on the UI thread.

#include <cstdint>
#include <type_traits>
#include <utility>
#include <variant>

#include "config/app_config.h"
#include "daemon/daemon_command.h"

namespace corvane {

struct UiAction {
  // The kind numbers are fixed.
  enum class Kind : std::uint8_t {
    ConfigChanged = 0,
    Daemon = 1,
    SafeStockReset = 2,
    Quit = 3,
    HideToTray = 4,
    RelaunchElevated = 5,
    SetAutostart = 6,
    ExportTelemetryCsv = 7,
    ResetAllDefaults = 8,
  };

  // The working configuration after an edit, adopted, saved and sent to the daemon.
  struct ConfigChanged {
    static constexpr Kind kKind = Kind::ConfigChanged;
    AppConfig config;
    friend bool operator==(const ConfigChanged&, const ConfigChanged&) = default;
  };
  // One command for the daemon thread.
  struct Daemon {
    static constexpr Kind kKind = Kind::Daemon;
    DaemonCommand command;
    friend bool operator==(const Daemon&, const Daemon&) = default;
  };
  struct SafeStockReset {
    static constexpr Kind kKind = Kind::SafeStockReset;
    friend bool operator==(const SafeStockReset&, const SafeStockReset&) = default;
  };
  struct Quit {
    static constexpr Kind kKind = Kind::Quit;
    friend bool operator==(const Quit&, const Quit&) = default;
  };
  struct HideToTray {
    static constexpr Kind kKind = Kind::HideToTray;
    // Asked by the window's close button: without a tray icon it quits, as any close does.
    bool by_close = false;
    friend bool operator==(const HideToTray&, const HideToTray&) = default;
  };
  struct RelaunchElevated {
    static constexpr Kind kKind = Kind::RelaunchElevated;
    friend bool operator==(const RelaunchElevated&, const RelaunchElevated&) = default;
  };
  // Register (true) or unregister (false) the autostart value.
  struct SetAutostart {
    static constexpr Kind kKind = Kind::SetAutostart;
    bool enabled = false;
    friend bool operator==(const SetAutostart&, const SetAutostart&) = default;
  };
  struct ExportTelemetryCsv {
    static constexpr Kind kKind = Kind::ExportTelemetryCsv;
    friend bool operator==(const ExportTelemetryCsv&, const ExportTelemetryCsv&) = default;
  };
  struct ResetAllDefaults {
    static constexpr Kind kKind = Kind::ResetAllDefaults;
    friend bool operator==(const ResetAllDefaults&, const ResetAllDefaults&) = default;
  };

  using Payload =
      std::variant<ConfigChanged, Daemon, SafeStockReset, Quit, HideToTray, RelaunchElevated,
                   SetAutostart, ExportTelemetryCsv, ResetAllDefaults>;

  template <class Alternative>
  requires std::is_constructible_v<Payload, Alternative&&> UiAction(
      Alternative&& alternative)  // NOLINT: implicit, so views write UiAction::Quit{}
      : payload(std::forward<Alternative>(alternative)) {}

  Kind kind() const {
    return std::visit(
        [](const auto& alternative) { return std::decay_t<decltype(alternative)>::kKind; },
        payload);
  }

  // The alternative when the action is of that kind, else null.
  template <class Alternative>
  const Alternative* get_if() const {
    return std::get_if<Alternative>(&payload);
  }

  Payload payload;
  friend bool operator==(const UiAction&, const UiAction&) = default;
};

}  // namespace corvane
