#pragma once
// The two one-shot console runs of corvane.exe: --safe-stock and --probe. Each builds a
// hardware controller from the loaded configuration, prints its texts through the
// console writer and returns the exit status.

#include <functional>
#include <string_view>

#include "config/app_config.h"
#include "hardware/hardware_services.h"

namespace corvane {

class ConsoleWriter {
 public:
  virtual ~ConsoleWriter() = default;
  virtual void out(std::string_view text) = 0;
  virtual void err(std::string_view text) = 0;
};

// On the machine itself; --safe-stock also marks the watchdog state file clean
// (mark_watchdog_clean_if_present).
int run_safe_stock(const AppConfig& config, ConsoleWriter& console);
int run_probe(const AppConfig& config, ConsoleWriter& console);

// The same with the hardware services and the watchdog step given (tests).
int run_safe_stock(const AppConfig& config, ConsoleWriter& console, HardwareServices services,
                   const std::function<void()>& mark_watchdog_clean);
// The probe's controller is read-only: no boot recovery, no write of any kind.
int run_probe(const AppConfig& config, ConsoleWriter& console, HardwareServices services);

}  // namespace corvane
