#pragma once
// Two hooks keep hardware changes from outliving an abnormal end: the panic hook puts
// stock values back once, through a fresh controller, on the first panic of any thread;
// the console-control routine turns interrupt, close, log-off and shutdown notifications
// into the daemon's shutdown command.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "hardware/hardware_services.h"

namespace corvane {

// Installs the process panic hook. `restore_stock` runs at most once per process (the
// fired flag is set before it starts, so a failing restore is never retried); the
// returned flag tells whether it fired.
std::shared_ptr<std::atomic<bool>> install_safe_stock_panic_hook(
    std::function<void()> restore_stock);

// The panic hook as the program installs it: stock values back through a controller
// built from the built-in default configuration (never the user's, so a panic never
// runs ryzenadj), with services from `services`; the warning is dropped and destroying
// the controller restores whatever is still applied. Runs at most once per process.
std::shared_ptr<std::atomic<bool>> install_default_config_panic_hook(
    std::function<HardwareServices()> services);

// Console control types (CTRL_C_EVENT ... CTRL_SHUTDOWN_EVENT).
enum class ConsoleControl : std::uint32_t {
  CtrlC = 0,
  CtrlBreak = 1,
  Close = 2,
  Logoff = 5,
  Shutdown = 6
};

// Whether the routine handles this control type (TRUE) or leaves it to the next handler.
bool console_control_handled(std::uint32_t control_type);

// The process-wide slot the console routine calls. Storing replaces an earlier hook.
void store_console_shutdown_hook(std::function<void()> hook);

// What the console routine does: for a handled type, calls the stored hook (if any)
// while holding the slot's lock, and returns true; otherwise false.
bool run_console_control(std::uint32_t control_type);

}  // namespace corvane
