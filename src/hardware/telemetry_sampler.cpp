/*
 * Builds one telemetry reading from the probe, the WMI temperature worker and NVML.
 * take_telemetry_reading drives it. CPU load is the difference between this call's system times
 * and those kept in SamplerState, and clocks are averaged over processors. The temperature is the
 * worker's reading when it is fresh and plausible, else the estimator, which runs on every call
 * and is re-anchored by good sensor values. SamplerState and HardwareInfo carry what persists
 * between calls, so the same objects must be passed each time.
 */
#include "hardware/telemetry_sampler.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvane {

// Empty records still count as ok, with every clock zero. Only a failed query, through
// read_cpu_clocks, leaves ok false.
CpuClocks aggregate_cpu_clocks(const std::vector<ProcessorPowerRecord>& records) {
  CpuClocks clocks;
  clocks.ok = true;
  if (records.empty()) return clocks;
  std::uint64_t sum = 0;
  for (const ProcessorPowerRecord& r : records) {
    // The sum saturates instead of wrapping.
    sum = sum > std::numeric_limits<std::uint64_t>::max() - r.current_mhz
              ? std::numeric_limits<std::uint64_t>::max()
              : sum + r.current_mhz;
    clocks.max_mhz = std::max(clocks.max_mhz, r.max_mhz);
    clocks.limit_mhz = std::max(clocks.limit_mhz, r.mhz_limit);
  }
  // The current clock is the mean: 3000 and 4000 MHz give 3500. Maximum and limit are the largest
  // of any processor.
  clocks.current_mhz = static_cast<std::uint32_t>(sum / records.size());
  return clocks;
}

CpuClocks read_cpu_clocks(SystemProbe& probe) {
  const auto records = probe.processor_power();
  if (!records) return CpuClocks{};
  return aggregate_cpu_clocks(*records);
}

float cpu_load_between(const SystemTimes& before, const SystemTimes& after) {
  // A counter that went backwards counts as no time passing, not as a wrapped huge delta.
  const auto delta = [](std::uint64_t a, std::uint64_t b) { return b > a ? b - a : 0; };
  const std::uint64_t idle = delta(before.idle, after.idle);
  const std::uint64_t kernel = delta(before.kernel, after.kernel);
  const std::uint64_t user = delta(before.user, after.user);
  const std::uint64_t total = kernel > std::numeric_limits<std::uint64_t>::max() - user
                                  ? std::numeric_limits<std::uint64_t>::max()
                                  : kernel + user;  // kernel time includes idle time
  if (total == 0) return 0.0f;
  // Example: kernel grew by 1000, of which 600 was idle, and user grew by 400. That gives a total
  // of 1400, busy 800 and a load of about 57.1%. Idle above total gives 0, and the result is
  // capped at 100.
  const double busy = static_cast<double>(total > idle ? total - idle : 0);
  return static_cast<float>(std::min(busy / static_cast<double>(total) * 100.0, 100.0));
}

float ThermalEstimator::raw_target(float load_pct, std::uint32_t current_mhz,
                                   std::uint32_t max_mhz) const {
  // Without either clock the ratio defaults to 0.75. Otherwise it is held to 0.35..1.35, so an odd
  // maximum cannot swing the target.
  const float load = std::clamp(load_pct / 100.0f, 0.0f, 1.0f);
  const float ratio =
      current_mhz == 0 || max_mhz == 0
          ? 0.75f
          : std::clamp(static_cast<float>(current_mhz) / static_cast<float>(max_mhz), 0.35f, 1.35f);
  // At full load and ratio 1.0 with base 39: 7.5 + 39 + 38 = 84.5, then 91 with the boost. At zero
  // load the target is base_c.
  float raw = 7.5f * load + base_c + 38.0f * std::pow(load, 0.85f) * std::pow(ratio, 1.15f);
  if (load > 0.65f && ratio > 0.98f) raw += 6.5f;  // all-core boost at full load
  return std::clamp(raw, 34.0f, 98.0f);
}

float ThermalEstimator::update(float load_pct, std::uint32_t current_mhz, std::uint32_t max_mhz) {
  const float raw = raw_target(load_pct, current_mhz, max_mhz);
  if (!initialised) {
    estimate_c = raw;
    initialised = true;
  } else {
    // Heating closes 20% of the gap per call and cooling 9%. From 50 °C, a target of 60 gives 52
    // and a target of 40 gives 49.1.
    const float rate = raw >= estimate_c ? 0.20f : 0.09f;
    estimate_c += (raw - estimate_c) * rate;
  }
  // Only the returned value is clamped; estimate_c keeps whatever the easing or an anchor left.
  return std::clamp(estimate_c, 32.0f, 99.0f);
}

void ThermalEstimator::anchor(float celsius) {
  estimate_c = celsius;
  initialised = true;
}

std::string gpu_throttle_reason_text(unsigned long long mask) {
  struct Reason {
    unsigned long long bit;
    const char* name;
  };
  // The order of this table, not the bit order, sets the order of the names.
  static constexpr Reason kReasons[] = {
      {0x40, "HW Thermal"},  {0x20, "SW Thermal"},  {0x4, "Power Cap"},   {0x8, "HW Slowdown"},
      {0x80, "Power Brake"}, {0x2, "Locked Clock"}, {0x10, "Sync Boost"}, {0x100, "Display Clock"},
  };
  std::string text;
  for (const Reason& reason : kReasons) {
    if (!(mask & reason.bit)) continue;
    if (!text.empty()) text += ", ";
    text += reason.name;
  }
  if (!text.empty()) return text;
  return (mask & 0x1) ? "Idle" : "None";
}

// 0xEC is the union of the HW Thermal, SW Thermal, Power Cap, HW Slowdown and Power Brake bits.
// Idle, Locked Clock, Sync Boost and Display Clock do not count.
bool gpu_reasons_throttle(unsigned long long mask) { return (mask & 0xEC) != 0; }

bool cpu_is_throttling(float temp_c, float load_pct, std::uint32_t current_mhz,
                       std::uint32_t limit_mhz, std::uint32_t max_mhz) {
  if (temp_c >= 92.0f) return true;
  // Below 92 °C it needs a load of at least 80% and a clock more than 250 MHz under a limit that
  // is itself below the maximum. Current 3000, limit 3400 and maximum 4200 count as throttling; a
  // limit equal to the maximum does not.
  return load_pct >= 80.0f && current_mhz != 0 && limit_mhz != 0 &&
         static_cast<std::uint64_t>(current_mhz) + 250 < limit_mhz && limit_mhz < max_mhz;
}

std::optional<WmiReading> fresh_sensor_reading(WmiTempWorker& worker, float load_pct, Instant now) {
  // try_to_lock means a busy worker yields no reading this time instead of blocking the sampler.
  std::unique_lock lock(worker.mutex(), std::try_to_lock);
  if (!lock.owns_lock()) return std::nullopt;
  const WmiTempState& state = worker.state();
  if (!state.reading_at) return std::nullopt;
  // A reading older than 9 s, or stamped after now, counts as stale.
  if (now < *state.reading_at || now - *state.reading_at > std::chrono::seconds(9)) {
    return std::nullopt;
  }
  const float value = state.reading;
  if (state.source == TempSource::AcpiThermalZone) {
    // Only ACPI values are vetted. Values outside 15..115 °C, placeholders, or values repeated
    // more than three times while the load is above 15% are dropped.
    if (!std::isfinite(value) || value < 15.0f || value > 115.0f ||
        is_placeholder_acpi_value(value) || (load_pct > 15.0f && state.acpi_repeats > 3)) {
      return std::nullopt;
    }
  }
  return WmiReading{state.source, value};
}

TelemetryReading take_telemetry_reading(SamplerState& state, HardwareInfo& info,
                                        const SamplerContext& context) {
  TelemetryReading out;

  // CPU load since the previous reading.
  const auto times = context.probe.system_times();
  // The first call has no earlier sample and reports a load of 0. A failed read keeps the old
  // sample, so the next load spans both intervals.
  if (times && state.system_times) out.cpu_load_pct = cpu_load_between(*state.system_times, *times);
  if (times) state.system_times = times;

  const CpuClocks clocks = read_cpu_clocks(context.probe);
  if (clocks.ok) {
    out.cpu_mhz = clocks.current_mhz;
    out.cpu_limit_mhz = clocks.limit_mhz;
    state.cpu_max_mhz = std::max(state.cpu_max_mhz, clocks.max_mhz);
  }
  out.cpu_max_mhz = state.cpu_max_mhz;

  // The worker is prompted here but not waited for. This call uses whatever reading the worker
  // already holds.
  kick_wmi_temperature(context.worker, out.cpu_load_pct);

  // The estimator always runs, so it follows the load while sensor readings are used.
  const float estimated = state.estimator.update(out.cpu_load_pct, out.cpu_mhz, state.cpu_max_mhz);
  if (const auto reading =
          fresh_sensor_reading(*context.worker, out.cpu_load_pct, context.clock.now())) {
    out.cpu_temp_c = reading->celsius;
    out.temp_source = reading->source;
    // Any fresh reading is reported, but only one within 20..110 °C re-anchors the estimator.
    if (reading->celsius >= 20.0f && reading->celsius <= 110.0f)
      state.estimator.anchor(reading->celsius);
  } else {
    out.cpu_temp_c = estimated;
    out.temp_source = TempSource::Estimator;
  }
  out.cpu_throttling = cpu_is_throttling(out.cpu_temp_c, out.cpu_load_pct, out.cpu_mhz,
                                         out.cpu_limit_mhz, state.cpu_max_mhz);
  out.cpu_name = context.cpu_name;
  info.cpu_max_mhz = std::max(info.cpu_max_mhz, state.cpu_max_mhz);

  // GPU readings.
  out.gpu_name = info.gpu_name;
  unsigned long long reasons = 0;
  if (context.nvml) {
    NvmlController& gpu = *context.nvml;
    unsigned int celsius = 0;
    // A failed temperature read records the NVML error text and skips every other GPU value,
    // leaving gpu_present false.
    if (const nvml::Return code = gpu.temperature(celsius); code != nvml::kSuccess) {
      info.last_hw_note = NvmlError::call_failed("nvmlDeviceGetTemperature", code).text();
    } else {
      out.gpu_present = true;
      out.gpu_temp_c = static_cast<float>(celsius);
      if (const auto load = gpu.utilization_pct())
        out.gpu_load_pct = static_cast<float>(std::min(*load, 100u));
      out.gpu_mhz = gpu.graphics_clock_mhz();
      out.gpu_max_mhz = gpu.reported_max_graphics_mhz().value_or(gpu.max_graphics_mhz());
      if (const auto mw = gpu.power_usage_mw()) out.gpu_power_w = static_cast<float>(*mw) / 1000.0f;
      if (const auto mw = gpu.power_limit_mw())
        out.gpu_power_limit_w = static_cast<float>(*mw) / 1000.0f;
      reasons = gpu.throttle_reasons();
      out.gpu_throttle_reasons = gpu_throttle_reason_text(reasons);
      out.gpu_throttling = gpu_reasons_throttle(reasons);
      if (out.gpu_max_mhz != 0) info.gpu_max_mhz = out.gpu_max_mhz;
    }
  }
  // Without a GPU temperature the remembered maximum is shown and the reasons text is reset.
  if (!out.gpu_present) {
    out.gpu_max_mhz = info.gpu_max_mhz;
    out.gpu_throttle_reasons = "Unavailable";
  }

  out.timestamp_ms = context.clock.unix_millis();
  out.time_label = format_time_of_day(context.clock.local_now());
  out.cpu_estimated = out.temp_source == TempSource::Estimator;
  return out;
}

}  // namespace corvane
