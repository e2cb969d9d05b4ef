#pragma once
// The one handle on every hardware back-end: the power plan (CPU clock cap), NVML (GPU
// locked clock range), ryzenadj.exe (CPU Curve Optimizer count, opt-in), the WMI
// temperature worker and the baseline snapshot. Building it probes the machine and,
// when the previous run left hardware off stock, restores stock first. It never fails
// and never writes an unsafe value: offsets are at most 0, caps at most 100 %. Every
// failure becomes a warning text. Destroying it restores whatever is still applied.
//
// One thread uses a controller at a time; several controllers may exist at once.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "config/app_config.h"
#include "hardware/baseline_snapshot.h"
#include "hardware/hardware_info.h"
#include "hardware/hardware_services.h"
#include "hardware/hardware_write.h"
#include "hardware/telemetry_reading.h"

namespace corvane {

enum class ControllerAccess {
  ReadWrite,  // boot recovery, apply and restore
  // Recovery and restore for a run that ends at once (--safe-stock). A damaged snapshot
  // stays where it is, unchanged: only a start can force Simulation and show that the
  // stock plan values are unknown, and it finds the damage there. Every restore of such
  // a controller reports that those values were not restored.
  RestoreOnce,
  ReadOnly,  // sampling only: no recovery and no hardware or snapshot write (--probe)
};

inline constexpr const char* kDetectedUncleanExitNote =
    "Detected unclean prior exit; hardware restored to stock and Simulation mode forced.";

inline constexpr const char* kReadOnlyControllerNote =
    "Hardware controller is read-only; nothing was written.";

class HardwareController {
 public:
  // Reads only the ryzenadj settings of the configuration.
  HardwareController(const AppConfig& config, HardwareServices services,
                     ControllerAccess access = ControllerAccess::ReadWrite);
  ~HardwareController();
  // A moved-from controller owns nothing and restores nothing. Assigning over a
  // controller first restores what that one had applied.
  HardwareController(HardwareController&& other) noexcept;
  HardwareController& operator=(HardwareController&& other) noexcept;
  HardwareController(const HardwareController&) = delete;
  HardwareController& operator=(const HardwareController&) = delete;

  // One control decision. With `enabled` false it restores stock when anything is
  // applied and otherwise does nothing. Returns the warnings joined with " | ".
  std::optional<std::string> apply(const HardwareWrite& write);

  // Puts every back-end back to stock. Returns the warnings joined with " | ".
  std::optional<std::string> restore_stock();

  // One look at the machine: load, clocks, temperatures, GPU readings, throttle flags.
  TelemetryReading read_telemetry();

  // Takes new ryzenadj settings. When a value is in force and the change makes the old
  // tool unreachable, it is reset with the old tool first. Returns that reset's warning.
  std::optional<std::string> set_ryzenadj_settings(bool enabled, const std::string& path);

  const HardwareInfo& info() const;
  const std::string& cpu_name() const;
  // The boot recovery ran (while building this controller, or when a snapshot that could
  // not be read then was read later): the caller forces Simulation.
  bool boot_recovery_forced_simulation() const;
  // The boot recovery keeps the snapshot's marker until the Simulation mode it forces is
  // on disk (config.json, or owed in the watchdog file): then the caller lets it go here.
  // A run that never does leaves the marker, and the next start recovers again.
  Status release_recovery_marker();
  // A snapshot that could not be read (held open by another program) is read again; once
  // it reads, the boot recovery runs from it as at a start. True when it was read now.
  // apply and restore_stock read it again first as well.
  bool read_snapshot_again();
  // The snapshot still could not be read: no value needing a stock record is written.
  bool snapshot_unread() const;
  // Something may be off stock: a cap, a GPU lock, a ryzenadj value or the marker.
  bool anything_applied() const;
  const BaselineSnapshot& snapshot() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace corvane
