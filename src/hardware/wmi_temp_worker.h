#pragma once
// The CPU temperature from WMI through a short PowerShell run on a background thread:
// first the sensor namespaces of LibreHardwareMonitor and OpenHardwareMonitor, then the
// ACPI thermal zone. A run starts at most every 3 s (every 30 s while backing off, when
// no monitoring tool answers) and leaves its reading in a small shared state that
// sampling only ever tries to lock.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "hardware/temp_source.h"
#include "platform/child_environment.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/process_runner.h"

namespace corvane {

extern const std::string_view kWmiFullScript;
extern const std::string_view kWmiAcpiOnlyScript;

inline constexpr std::chrono::seconds kWmiInterval{3};
inline constexpr std::chrono::seconds kWmiBackoff{30};
// A PowerShell run that hangs is ended after this long and counts as no reading.
inline constexpr std::chrono::milliseconds kWmiRunTimeout{30000};

struct WmiTempState {
  std::optional<float> prev_acpi;
  std::optional<Instant> last_launch;
  std::optional<Instant> backoff_until;
  float reading = 0.0f;
  TempSource source = TempSource::Estimator;
  std::optional<Instant> reading_at;  // absent: no usable reading
  std::uint32_t acpi_repeats = 0;
  bool running = false;
};

// Starts `body` on a background thread named `name`; false when it could not.
using ThreadStarter = std::function<bool(const std::string& name, std::function<void()> body)>;

struct WmiWorkerServices {
  ProcessRunner* runner = nullptr;
  const Clock* clock = nullptr;
  std::optional<std::string> powershell;  // full path; none: every run fails to start
  std::chrono::milliseconds run_timeout = kWmiRunTimeout;
  ThreadStarter start_thread;
  // PowerShell's environment and current folder; none: system_child_environment().
  std::optional<ChildEnvironment> environment = std::nullopt;
};

// Shared between a hardware controller and its worker threads; a thread keeps it alive
// after the controller is gone. The services must outlive every run.
class WmiTempWorker {
 public:
  explicit WmiTempWorker(WmiWorkerServices services) : services_(std::move(services)) {}

  const WmiWorkerServices& services() const { return services_; }
  std::mutex& mutex() { return mutex_; }
  WmiTempState& state() { return state_; }  // only under mutex()

 private:
  WmiWorkerServices services_;
  std::mutex mutex_;
  WmiTempState state_;
};

struct WmiReading {
  TempSource source = TempSource::Estimator;
  float celsius = 0.0f;
  friend bool operator==(const WmiReading&, const WmiReading&) = default;
};

// One line "<tag>:<value>" with tag LHM, OHM or ACPI and a finite value in 15..115.
std::optional<WmiReading> parse_wmi_output(std::string_view stdout_bytes);

// 27.85 °C and 26.85 °C (301.0 K and 300.0 K) are placeholders some firmware reports.
bool is_placeholder_acpi_value(float celsius);

// Starts a run when one is due; never waits.
void kick_wmi_temperature(const std::shared_ptr<WmiTempWorker>& worker, float cpu_load_pct);

// One run (the thread's body): query PowerShell, then record the outcome.
void wmi_temperature_probe(const std::shared_ptr<WmiTempWorker>& worker, float load_at_launch,
                           bool acpi_only);

// Applies one run's outcome to the state (called under the lock).
void record_wmi_result(WmiTempState& state, const std::optional<WmiReading>& result,
                       float load_at_launch, bool acpi_only, Instant now);

// The PowerShell arguments of one run.
std::vector<std::string> powershell_arguments(bool acpi_only);

// powershell.exe from the system folder (WindowsPowerShell\v1.0) only; none when it is
// not there. PATH is never searched: the elevated copy inherits a PATH the user sets.
std::optional<std::string> find_powershell(const std::optional<std::string>& system_folder,
                                           const FileSystem& files);

}  // namespace corvane
