/*
 * Runs PowerShell queries for the CPU temperature on a background thread and folds each result
 * into the shared WmiTempState. kick_wmi_temperature takes the lock without waiting and decides
 * whether a run is due; if so, it marks the state running and starts a thread. That thread runs
 * wmi_temperature_probe, which launches PowerShell outside the lock and parses its one tagged line
 * with parse_wmi_output. It then takes the lock to apply the result through record_wmi_result,
 * which clears running. While backing off, only the ACPI part of the script runs.
 */
#include "hardware/wmi_temp_worker.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/utf8_text.h"
#include "platform/paths.h"

namespace corvane {

namespace {

// The monitoring tools' sensor namespaces; each answers with its own tag.
constexpr std::string_view kSensorQuery = R"ps(
foreach ($ns in @('root\LibreHardwareMonitor', 'root\OpenHardwareMonitor')) {
  try {
    $s = Get-CimInstance -Namespace $ns -ClassName Sensor -Filter "SensorType='Temperature'" -ErrorAction Stop |
      Where-Object { $_.Name -match 'Package|Tctl|Tdie|Core \(Tctl|CPU' } |
      Select-Object -First 1
    if ($s -and $s.Value -gt 0) {
      $tag = if ($ns -like '*Libre*') { 'LHM' } else { 'OHM' }
      Write-Output "${tag}:$($s.Value)"
      exit 0
    }
  } catch {}
})ps";

// The ACPI thermal zone, in tenths of a kelvin.
constexpr std::string_view kAcpiQuery = R"ps(
try {
  $z = Get-CimInstance -Namespace root\WMI -ClassName MSAcpi_ThermalZoneTemperature -ErrorAction Stop | Select-Object -First 1
  if ($z -and $z.CurrentTemperature -gt 0) {
    $c = [math]::Round(($z.CurrentTemperature / 10.0) - 273.15, 2)
    Write-Output "ACPI:$c"
    exit 0
  }
} catch {}
)ps";

// The sensor query ends the whole script with exit 0 on its first hit, so the ACPI part runs only
// when neither namespace answered.
const std::string kFullScriptText = std::string(kSensorQuery) + std::string(kAcpiQuery);

}  // namespace

const std::string_view kWmiFullScript = kFullScriptText;
const std::string_view kWmiAcpiOnlyScript = kAcpiQuery;

namespace {

// Both ends are inclusive; NaN, infinities and values outside 15..115 °C count as no reading at
// all.
bool in_sensor_range(float celsius) {
  return std::isfinite(celsius) && celsius >= 15.0f && celsius <= 115.0f;
}

std::optional<float> parse_decimal(std::string_view text) {
  // from_chars takes a minus sign but not a plus sign.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  float value = 0.0f;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // The whole text must be the number: "42.5x" fails because end stops before the x.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

bool is_placeholder_acpi_value(float celsius) {
  return std::fabs(celsius - 27.85f) < 0.05f || std::fabs(celsius - 26.85f) < 0.05f;
}

std::optional<WmiReading> parse_wmi_output(std::string_view stdout_bytes) {
  // Lossy decoding keeps stray bytes in the output from stopping the parse; trimming drops the
  // trailing newline PowerShell writes.
  const std::string decoded = utf8_lossy(stdout_bytes);
  const std::string_view text = trim_whitespace(decoded);
  // Splits at the first colon: "ACPI:45.5" gives tag ACPI and value 45.5; an out-of-range value or
  // an unknown tag gives none.
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view tag = text.substr(0, colon);
  const auto value = parse_decimal(trim_whitespace(text.substr(colon + 1)));
  if (!value || !in_sensor_range(*value)) return std::nullopt;
  if (tag == "LHM") return WmiReading{TempSource::LibreHardwareMonitor, *value};
  if (tag == "OHM") return WmiReading{TempSource::OpenHardwareMonitor, *value};
  if (tag == "ACPI") return WmiReading{TempSource::AcpiThermalZone, *value};
  return std::nullopt;
}

void record_wmi_result(WmiTempState& state, const std::optional<WmiReading>& result,
                       float load_at_launch, bool acpi_only, Instant now) {
  // No reading: back off and mark the state unusable, while the last value and source stay in
  // place.
  if (!result) {
    state.backoff_until = now + kWmiBackoff;
    state.reading_at.reset();
  } else if (result->source == TempSource::AcpiThermalZone) {
    const float value = result->celsius;
    // Two ACPI values within 0.05 °C count as the same; acpi_repeats counts consecutive repeats
    // and stops at the uint32 maximum instead of wrapping.
    if (state.prev_acpi && std::fabs(value - *state.prev_acpi) < 0.05f) {
      if (state.acpi_repeats < std::numeric_limits<std::uint32_t>::max()) ++state.acpi_repeats;
    } else {
      state.acpi_repeats = 0;
    }
    state.prev_acpi = value;
    // Only ACPI answered: the monitoring tools are not running, so back off.
    if (!acpi_only) state.backoff_until = now + kWmiBackoff;
    // A value that never changes under load is a frozen firmware reading.
    const bool frozen = state.acpi_repeats > 3 && load_at_launch > 15.0f;
    // E.g. 45.0 seen five times in a row at 40 % load gives acpi_repeats 4, so frozen is set and
    // the reading is dropped even though it is in range.
    if (in_sensor_range(value) && !is_placeholder_acpi_value(value) && !frozen) {
      state.reading = value;
      state.source = TempSource::AcpiThermalZone;
      state.reading_at = now;
    } else {
      state.reading_at.reset();
    }
  } else {
    // A monitoring tool answered, so any back-off ends and the next run follows the short
    // interval.
    state.backoff_until.reset();
    state.reading = result->celsius;
    state.source = result->source;
    state.reading_at = now;
  }
  // Cleared on every path so that kick_wmi_temperature can start the next run.
  state.running = false;
}

std::vector<std::string> powershell_arguments(bool acpi_only) {
  return {"-NoProfile",   "-NonInteractive",
          "-WindowStyle", "Hidden",
          "-Command",     std::string(acpi_only ? kWmiAcpiOnlyScript : kWmiFullScript)};
}

void wmi_temperature_probe(const std::shared_ptr<WmiTempWorker>& worker, float load_at_launch,
                           bool acpi_only) {
  const WmiWorkerServices& services = worker->services();
  std::optional<WmiReading> result;
  // Without a PowerShell path no process starts, and the run records no reading, which backs off.
  if (services.powershell) {
    const ProcessResult run =
        services.runner->run(ProcessRequest{*services.powershell, powershell_arguments(acpi_only),
                                            services.run_timeout, services.environment});
    // A timeout, a failed start or a nonzero exit code all count as no reading.
    if (run.outcome == ProcessResult::Outcome::Exited && run.exit_code == 0) {
      result = parse_wmi_output(run.std_out);
    }
  }
  // The lock is taken only after the process has finished, so a slow run never holds it while
  // sampling tries to lock.
  std::lock_guard lock(worker->mutex());
  record_wmi_result(worker->state(), result, load_at_launch, acpi_only, services.clock->now());
}

void kick_wmi_temperature(const std::shared_ptr<WmiTempWorker>& worker, float cpu_load_pct) {
  // With try_to_lock, a kick that finds a run recording its result is skipped instead of waiting.
  std::unique_lock lock(worker->mutex(), std::try_to_lock);
  if (!lock.owns_lock()) return;
  WmiTempState& state = worker->state();
  if (state.running) return;
  const Instant now = worker->services().clock->now();
  const bool backing_off = state.backoff_until && now < *state.backoff_until;
  // While backing off, launches are kWmiBackoff apart and the run is ACPI-only; otherwise they are
  // kWmiInterval apart.
  const auto interval = backing_off ? kWmiBackoff : kWmiInterval;
  if (state.last_launch) {
    // A clock reading earlier than the last launch skips this kick rather than computing a
    // negative gap.
    if (now < *state.last_launch) return;
    // Truncated to whole seconds, so with a 3 s interval a gap of 2.9 s waits and a gap of 3.0 s
    // launches.
    const auto whole_seconds =
        std::chrono::duration_cast<std::chrono::seconds>(now - *state.last_launch);
    if (whole_seconds < interval) return;
  }
  // Both fields are set under the lock before the thread starts, so a concurrent kick already sees
  // the run in flight.
  state.running = true;
  state.last_launch = now;
  const bool started =
      worker->services().start_thread("corvane-wmi-temp", [worker, cpu_load_pct, backing_off] {
        wmi_temperature_probe(worker, cpu_load_pct, backing_off);
      });
  // If no thread started, running is cleared so that a later kick can retry; last_launch stays
  // set, so that retry waits a full interval.
  if (!started) state.running = false;
}

std::optional<std::string> find_powershell(const std::optional<std::string>& system_folder,
                                           const FileSystem& files) {
  // An absent or relative system folder gives none rather than a path resolved against the current
  // folder.
  if (!system_folder || !is_absolute_path(*system_folder)) return std::nullopt;
  const std::string path = join_path(
      join_path(join_path(*system_folder, "WindowsPowerShell"), "v1.0"), "powershell.exe");
  if (files.is_regular_file(path)) return path;
  return std::nullopt;
}

}  // namespace corvane
