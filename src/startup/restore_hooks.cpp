/*
 * Holds the process-wide panic hook that restores stock at most once, and the console-control
 * slot: store_console_shutdown_hook fills the slot, and run_console_control calls it under its
 * mutex for handled control types.
 */
#include "startup/restore_hooks.h"

#include <mutex>

#include "config/app_config.h"
#include "core/panic.h"
#include "hardware/hardware_controller.h"
#include "platform/child_registry.h"

namespace corvane {
namespace {

struct ConsoleHookSlot {
  std::mutex mutex;
  std::function<void()> hook;
};

ConsoleHookSlot& console_slot() {
  static ConsoleHookSlot* slot = new ConsoleHookSlot();  // lives until the process ends
  return *slot;
}

}  // namespace

std::shared_ptr<std::atomic<bool>> install_safe_stock_panic_hook(
    std::function<void()> restore_stock) {
  auto fired = std::make_shared<std::atomic<bool>>(false);
  set_panic_hook([fired, restore = std::move(restore_stock)](std::string_view) {
    // exchange returns the previous value, so only the first caller, from any thread, runs the
    // restore.
    if (fired->exchange(true)) return;
    if (restore) restore();
  });
  return fired;
}

std::shared_ptr<std::atomic<bool>> install_default_config_panic_hook(
    std::function<HardwareServices()> services) {
  return install_safe_stock_panic_hook([services = std::move(services)] {
    {
      // The inner scope destroys the controller before the child processes are ended.
      HardwareController controller(AppConfig::defaults(), services());
      (void)controller.restore_stock();
    }
    end_child_processes();  // the process is about to abort
  });
}

bool console_control_handled(std::uint32_t type) {
  // Any other value, such as 3 or 4, falls through to false.
  switch (static_cast<ConsoleControl>(type)) {
    case ConsoleControl::CtrlC:
    case ConsoleControl::CtrlBreak:
    case ConsoleControl::Close:
    case ConsoleControl::Logoff:
    case ConsoleControl::Shutdown: return true;
  }
  return false;
}

void store_console_shutdown_hook(std::function<void()> hook) {
  std::lock_guard lock(console_slot().mutex);
  console_slot().hook = std::move(hook);
}

bool run_console_control(std::uint32_t type) {
  if (!console_control_handled(type)) return false;
  std::lock_guard lock(console_slot().mutex);
  // The hook runs with the lock held, so a concurrent store waits until it returns.
  if (console_slot().hook) console_slot().hook();
  return true;
}

}  // namespace corvane
