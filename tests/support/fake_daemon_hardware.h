#pragma once
// A scripted, stateful stand-in for the hardware controller as the daemon sees it. It
// keeps what is applied, logs every call, returns warnings on demand and, like the real
// controller, restores stock when destroyed with something applied. Its record is
// shared with the test and guarded by a mutex, so a test may watch a daemon thread.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/text_format.h"
#include "daemon/daemon_hardware.h"
#include "daemon/telemetry_sample.h"

namespace corvane::test {

struct FakeHardwareRecord {
  mutable std::mutex mutex;
  // Script.
  std::deque<TelemetryReading> samples;  // taken in order; afterwards `steady` repeats
  TelemetryReading steady;
  std::optional<std::string> apply_warning;     // returned by every enabled apply
  std::optional<std::string> restore_warning;   // returned by every restore
  std::optional<std::string> ryzenadj_warning;  // returned by every ryzenadj settings change
  bool failed_restore_keeps_applied = false;    // a restore with a warning leaves it applied
  bool throw_on_sample = false;
  // The baseline snapshot could not be read when the hardware was built and is still held
  // while this is set; once it reads, the boot recovery runs from it when
  // `snapshot_recovers` (the file had its marker).
  bool snapshot_held = false;
  bool snapshot_recovers = false;
  // Observations.
  std::vector<std::string> calls;     // one line per call, see FakeDaemonHardware
  std::vector<HardwareWrite> writes;  // every enabled apply
  int samples_taken = 0;
  int restores = 0;  // stock restores actually performed
  int marker_releases = 0;
  bool applied = false;
  bool destroyed = false;

  template <class Fn>
  auto locked(Fn&& fn) const {
    std::lock_guard lock(mutex);
    return fn(*this);
  }
  template <class Fn>
  auto locked(Fn&& fn) {
    std::lock_guard lock(mutex);
    return fn(*this);
  }
  std::vector<std::string> call_log() const {
    return locked([](const FakeHardwareRecord& r) { return r.calls; });
  }
  int restore_count() const {
    return locked([](const FakeHardwareRecord& r) { return r.restores; });
  }
  int sample_count() const {
    return locked([](const FakeHardwareRecord& r) { return r.samples_taken; });
  }
};

// A reading of a quiet machine: cool, idle, with a GPU.
inline TelemetryReading quiet_sample() {
  TelemetryReading s;
  s.time_label = "10:00:00";
  s.cpu_name = "Test CPU";
  s.gpu_name = "Test GPU";
  s.cpu_temp_c = 50.0f;
  s.cpu_load_pct = 5.0f;
  s.cpu_mhz = 2000;
  s.cpu_max_mhz = 4000;
  s.gpu_present = true;
  s.gpu_temp_c = 45.0f;
  s.gpu_load_pct = 3.0f;
  s.gpu_mhz = 300;
  s.gpu_max_mhz = 2000;
  s.gpu_power_w = 10.0f;
  s.gpu_power_limit_w = 100.0f;
  return s;
}

// The quiet reading as the daemon publishes it before its first cycle.
inline TelemetrySample quiet_published_sample() {
  return sample_telemetry(quiet_sample(), ControlMode::Simulation, ThermalPolicy::AutoAdaptive,
                          82.0f, 76.0f);
}

inline HardwareInfo test_hardware_info() {
  HardwareInfo info;
  info.cpu_name = "Test CPU";
  info.gpu_name = "Test GPU";
  info.cpu_max_mhz = 4000;
  info.gpu_max_mhz = 2000;
  info.nvml_loaded = true;
  return info;
}

inline std::string describe(const HardwareWrite& w) {
  if (!w.enabled) return "apply off";
  return format("apply {} mV {:.1f}% gpu {} MHz tctl {}", w.cpu_offset_mv, w.cpu_cap_pct,
                w.gpu_clock_limit_mhz,
                w.tctl_temp_c ? format("{}", *w.tctl_temp_c) : std::string("-"));
}

class FakeDaemonHardware : public DaemonHardware {
 public:
  explicit FakeDaemonHardware(std::shared_ptr<FakeHardwareRecord> record,
                              HardwareInfo info = test_hardware_info(), bool boot_recovery = false)
      : record_(std::move(record)), info_(std::move(info)), boot_recovery_(boot_recovery) {
    unread_ = record_->snapshot_held;
  }

  ~FakeDaemonHardware() override {
    std::lock_guard lock(record_->mutex);
    if (record_->applied) {
      record_->calls.push_back("drop restore");
      restore_locked();
    }
    record_->destroyed = true;
  }

  TelemetryReading read_telemetry() override {
    std::lock_guard lock(record_->mutex);
    record_->calls.push_back("sample");
    if (record_->throw_on_sample) throw std::runtime_error("sensor exploded");
    ++record_->samples_taken;
    TelemetryReading s = record_->steady;
    if (!record_->samples.empty()) {
      s = std::move(record_->samples.front());
      record_->samples.pop_front();
    }
    return s;
  }

  std::optional<std::string> apply(const HardwareWrite& write) override {
    std::lock_guard lock(record_->mutex);
    record_->calls.push_back(describe(write));
    if (!write.enabled) {
      if (!record_->applied) return std::nullopt;
      return restore_locked();
    }
    record_->writes.push_back(write);
    record_->applied = true;
    info_.last_hw_note = record_->apply_warning;
    return record_->apply_warning;
  }

  std::optional<std::string> restore_stock() override {
    std::lock_guard lock(record_->mutex);
    record_->calls.push_back("restore");
    return restore_locked();
  }

  std::optional<std::string> set_ryzenadj(bool enabled, const std::string& path) override {
    std::lock_guard lock(record_->mutex);
    record_->calls.push_back(format("ryzenadj {} {}", enabled ? "on" : "off", path));
    info_.ryzenadj_configured = enabled && !path.empty();
    return record_->ryzenadj_warning;
  }

  const HardwareInfo& info() const override { return info_; }
  bool boot_recovery_forced_simulation() const override { return boot_recovery_; }
  Status release_recovery_marker() override {
    std::lock_guard lock(record_->mutex);
    record_->calls.push_back("release marker");
    ++record_->marker_releases;
    return ok_status();
  }
  bool read_snapshot_again() override {
    std::lock_guard lock(record_->mutex);
    if (!unread_ || record_->snapshot_held) return false;
    unread_ = false;
    record_->calls.push_back("snapshot read");
    if (record_->snapshot_recovers) {
      boot_recovery_ = true;
      info_.boot_recovery_triggered = true;
      info_.boot_recovery_note =
          "Detected unclean prior exit; hardware restored to stock and Simulation mode forced.";
    }
    return true;
  }
  bool snapshot_unread() const override {
    std::lock_guard lock(record_->mutex);
    return unread_;
  }

 private:
  std::optional<std::string> restore_locked() {
    ++record_->restores;
    record_->applied = record_->failed_restore_keeps_applied && record_->restore_warning;
    info_.last_hw_note = record_->restore_warning;
    return record_->restore_warning;
  }

  std::shared_ptr<FakeHardwareRecord> record_;
  HardwareInfo info_;
  bool boot_recovery_;
  bool unread_ = false;
};

}  // namespace corvane::test
