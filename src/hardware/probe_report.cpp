/*
 * Builds the probe text from one read_telemetry call and the controller's info. It prints a fixed
 * series of lines on elevation, CPU, PowrProf, NVML and RyzenAdj. The GPU telemetry line appears
 * only when a GPU is present, and the two note lines appear only when set.
 */
#include "hardware/probe_report.h"

#include "core/text_format.h"

namespace corvane {

std::string build_probe_report(HardwareController& controller) {
  // A single reading, so every telemetry figure in the report comes from the same sample.
  const TelemetryReading s = controller.read_telemetry();
  const HardwareInfo& info = controller.info();
  std::string report = "=== Corvane Hardware & Thermal Probe ===\n";
  report += format("Elevated (Admin): {}\n", bool_text(info.elevated));
  report += format("CPU: {}\n", s.cpu_name);
  report += format("CPU Clock: {} / {} MHz (limit {} MHz) | Load: {:.1f}%\n", s.cpu_mhz,
                   s.cpu_max_mhz, s.cpu_limit_mhz, s.cpu_load_pct);
  report += format("CPU Temp: {:.1f} \u00B0C [{} | estimated={}]\n", s.cpu_temp_c,
                   display_name(s.temp_source), bool_text(s.cpu_estimated));
  report += format("PowrProf: available={} | write_permitted={}\n",
                   bool_text(info.powrprof_available), bool_text(info.powrprof_write_permitted));
  report += format("NVML: loaded={} | write_permitted={} | GPU: {}\n", bool_text(info.nvml_loaded),
                   bool_text(info.nvml_write_permitted), s.gpu_name);
  // The NVML line above still names s.gpu_name when this line is left out.
  if (s.gpu_present) {
    report += format(
        "GPU Telemetry: {:.1f} \u00B0C | Load: {:.0f}% | Clock: {} / {} MHz | Power: {:.1f} / "
        "{:.1f} W | Throttle: {}\n",
        s.gpu_temp_c, s.gpu_load_pct, s.gpu_mhz, s.gpu_max_mhz, s.gpu_power_w, s.gpu_power_limit_w,
        s.gpu_throttle_reasons);
  }
  report += format("RyzenAdj: configured={} | verified={}\n", bool_text(info.ryzenadj_configured),
                   bool_text(info.ryzenadj_verified));
  report += format("Boot Recovery Triggered: {}\n", bool_text(info.boot_recovery_triggered));
  // An absent note leaves out its whole line rather than printing an empty value.
  if (info.boot_recovery_note)
    report += format("Boot Recovery Note: {}\n", *info.boot_recovery_note);
  if (info.last_hw_note) report += format("Last HW Note: {}\n", *info.last_hw_note);
  return report;
}

}  // namespace corvane
