#pragma once
// What the daemon needs of the hardware: take a reading, apply one control decision, put
// stock values back, and the published status block. LiveDaemonHardware implements it
// over the hardware controller for the running program; tests substitute a scripted
// fake. The daemon thread owns its hardware for its whole life; destroying it must
// restore whatever is still applied.

#include <cstdint>
#include <optional>
#include <string>

#include "core/result.h"
#include "hardware/hardware_info.h"
#include "hardware/hardware_write.h"
#include "hardware/telemetry_reading.h"

namespace corvane {

class DaemonHardware {
 public:
  virtual ~DaemonHardware() = default;

  // One look at the machine; the daemon judges it and publishes it as a sample.
  virtual TelemetryReading read_telemetry() = 0;
  // The warnings of the operation joined with " | ", or none.
  virtual std::optional<std::string> apply(const HardwareWrite& write) = 0;
  virtual std::optional<std::string> restore_stock() = 0;
  // New ryzenadj settings from the configuration; updates the info's ryzenadj flags.
  // Returns the warning of resetting a value applied with the old settings, if any.
  virtual std::optional<std::string> set_ryzenadj(bool enabled, const std::string& path) = 0;
  virtual const HardwareInfo& info() const = 0;
  // Building the controller found hardware left off stock by an earlier run and put it
  // back: start-up then forces the Simulation control mode.
  virtual bool boot_recovery_forced_simulation() const = 0;
  // The boot recovery's marker stays in baseline_snapshot.json until the Simulation mode
  // it forced is on disk; the caller lets it go then.
  virtual Status release_recovery_marker() = 0;
  // baseline_snapshot.json could not be read when the hardware was built: read it again
  // (the boot recovery runs from it once it reads). True when it was read now.
  virtual bool read_snapshot_again() = 0;
  // It still could not be read.
  virtual bool snapshot_unread() const = 0;
};

}  // namespace corvane
