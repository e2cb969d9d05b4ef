#include "startup/one_shot.h"

#include "core/text_format.h"
#include "daemon/watchdog_state_file.h"
#include "hardware/hardware_controller.h"
#include "hardware/probe_report.h"

namespace corvane {

int run_safe_stock(const AppConfig& config, ConsoleWriter& console, HardwareServices services,
                   const std::function<void()>& mark_watchdog_clean) {
  HardwareController controller(config, std::move(services));
  const std::optional<std::string> warning = controller.restore_stock();
  mark_watchdog_clean();
  if (warning) {
    console.err(format("Corvane: Safe stock restore warning: {}\n", *warning));
  } else {
    console.out("Corvane: Hardware restored to safe stock defaults.\n");
  }
  return 0;  // the controller's destruction restores whatever is still applied
}

int run_probe(const AppConfig& config, ConsoleWriter& console, HardwareServices services) {
  HardwareController controller(config, std::move(services), ControllerAccess::ReadOnly);
  console.out(build_probe_report(controller) + "\n");
  console.out(format("Default ControlMode: {}\n", display_name(config.tuning.control_mode)));
  return 0;
}

int run_safe_stock(const AppConfig& config, ConsoleWriter& console) {
  return run_safe_stock(config, console, system_hardware_services(),
                        [] { mark_watchdog_clean_if_present(); });
}

int run_probe(const AppConfig& config, ConsoleWriter& console) {
  return run_probe(config, console, system_hardware_services());
}

}  // namespace corvane
