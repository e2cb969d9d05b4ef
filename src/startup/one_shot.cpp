#include "startup/one_shot.h"

#include "config/portable_mode.h"
#include "core/text_format.h"
#include "daemon/safe_stock_watchdog.h"
#include "daemon/watchdog_settlement.h"
#include "daemon/watchdog_state_file.h"
#include "hardware/hardware_controller.h"
#include "hardware/probe_report.h"

namespace corvane {

int run_safe_stock(const AppConfig& config, ConsoleWriter& console, HardwareServices services,
                   const DaemonIo& io) {
  HardwareController controller(config, std::move(services), ControllerAccess::RestoreOnce);
  std::optional<std::string> warning = controller.restore_stock();
  // A boot recovery of the controller forces Simulation as at a start; its marker leaves
  // the snapshot only once that is on disk.
  std::optional<std::string> recovery;
  if (controller.boot_recovery_forced_simulation()) {
    recovery = format("Boot recovery (--safe-stock): {}",
                      controller.info().boot_recovery_note.value_or(kDetectedUncleanExitNote));
  }
  AppConfig settled = config;
  const StockRestoreSettlement settlement =
      settle_watchdog_after_stock_restore(settled, io, std::move(recovery));
  if (settlement.simulation_recorded) (void)controller.release_recovery_marker();
  // A forced Simulation that config.json could not take is owed to the next start. The
  // stock values are back all the same when the restore itself did not warn, and the
  // warning says so (the uninstaller reads it).
  if (const auto& error = settlement.config_error) {
    warning = warning ? format("{} | {}", *warning, config_unsaved_text(*error))
                      : format("{}{}; every start forces Simulation mode until it can be saved.",
                               kStockRestoredSimulationOwedText, *error);
  }
  if (warning) {
    console.err(format("Corvane: Safe stock restore warning: {}\n", *warning));
  } else {
    console.out("Corvane: Hardware restored to safe stock defaults.\n");
  }
  if (settlement.left_for_next_start)
    console.out(format("Corvane: {}\n", *settlement.left_for_next_start));
  // The controller's destruction restores whatever is still applied.
  return warning ? kStockNotKnownBackStatus : 0;
}

int report_stock_reset(StockResetAnswer answer, ConsoleWriter& console) {
  switch (answer) {
    case StockResetAnswer::Restored: console.out(kInstanceRestoredText); return 0;
    case StockResetAnswer::RestoredWithWarning:
      console.err(
          "Corvane: the running instance restored stock defaults with a warning; see its event "
          "log.\n");
      return kStockNotKnownBackStatus;
    case StockResetAnswer::NoAnswer:
      console.err(format(
          "Corvane: the running instance did not answer within {} s; stock defaults may not be "
          "restored.\n",
          kStockResetAnswerWait.count() / 1000));
      return kStockNotKnownBackStatus;
    case StockResetAnswer::Unreachable: break;
  }
  console.err(
      "Corvane: the running instance cannot be asked to restore stock defaults; nothing was "
      "restored.\n");
  return kStockNotKnownBackStatus;
}

int run_probe(const AppConfig& config, ConsoleWriter& console, HardwareServices services) {
  HardwareController controller(config, std::move(services), ControllerAccess::ReadOnly);
  console.out(build_probe_report(controller) + "\n");
  console.out(format("Default ControlMode: {}\n", display_name(config.tuning.control_mode)));
  return 0;
}

int run_safe_stock(const AppConfig& config, ConsoleWriter& console) {
  DaemonIo io = system_daemon_io();
  // A damaged file stays where it is: the next start keeps it aside and locks from it.
  io.read_watchdog = [] {
    return read_watchdog_file(system_file_system(), system_environment(), portable_mode());
  };
  return run_safe_stock(config, console, system_hardware_services(), io);
}

int run_probe(const AppConfig& config, ConsoleWriter& console) {
  return run_probe(config, console, system_hardware_services());
}

}  // namespace corvane
