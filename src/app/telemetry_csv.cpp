/*
 * Formats the telemetry history as CSV text and writes it to a timestamped file.
 * export_telemetry_csv builds the rows via format_telemetry_csv inside the status read, then
 * writes the file outside it. The outcome is returned as a notice string.
 */
#include "app/telemetry_csv.h"

#include <cmath>

#include "core/text_format.h"
#include "platform/paths.h"

namespace corvane {
namespace {

constexpr std::string_view kHeader =
    "time,cpu_temp_c,cpu_estimated,cpu_load_pct,cpu_mhz,cpu_uv_mv,cpu_cap_pct,gpu_temp_c,"
    "gpu_load_pct,gpu_mhz,gpu_power_w,gpu_uv_mv,gpu_cap_pct,mode";

// Fixed decimals with the file's spelling of the special values.
std::string fixed(float value, int decimals) {
  // NaN and infinities are checked first so they appear as fixed words. Any decimals value other
  // than 1 gives two places.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  return decimals == 1 ? format("{:.1f}", value) : format("{:.2f}", value);
}

}  // namespace

std::string telemetry_csv_file_name(const LocalDateTime& t) {
  // Every field is zero-padded to a fixed width, so the file names sort by time.
  return format("corvane_telemetry_{:04}{:02}{:02}_{:02}{:02}{:02}.csv", t.year, t.month, t.day,
                t.hour, t.minute, t.second);
}

std::string format_telemetry_csv(const std::deque<TelemetrySample>& history) {
  std::string out(kHeader);
  // About 110 bytes per row are reserved up front to limit regrowth. This is only an estimate.
  out.reserve(out.size() + history.size() * 110);
  for (const TelemetrySample& s : history) {
    // The newline goes before each row, so the text never ends with one.
    out += '\n';
    out += format("{},{},{},{},{},{},{},{},{},{},{},{},{},{}", s.time_label, fixed(s.cpu_temp_c, 2),
                  bool_text(s.cpu_estimated), fixed(s.cpu_load_pct, 1), s.cpu_mhz, s.cpu.offset_mv,
                  fixed(s.cpu.cap_pct, 1), fixed(s.gpu_temp_c, 2), fixed(s.gpu_load_pct, 1),
                  s.gpu_mhz, fixed(s.gpu_power_w, 1), s.gpu.offset_mv, fixed(s.gpu.cap_pct, 1),
                  display_name(s.thermal_mode));
  }
  return out;
}

std::string export_telemetry_csv(const SharedStatus& status, FileSystem& fs,
                                 const std::string& folder, const Clock& clock) {
  (void)fs.create_directories(folder);  // the write below reports a missing folder
  const std::string path = join_path(folder, telemetry_csv_file_name(clock.local_now()));
  auto text =
      status->read([](const SharedState& state) { return format_telemetry_csv(state.history); });
  if (!text) {
    // The status is unreadable: an empty file would look like a successful export.
    return "CSV export failed: telemetry status is unavailable";
  }
  if (auto written = fs.write_file(path, *text, /*flush=*/false); !written) {
    return format("CSV export failed: {}", written.error());
  }
  return format("Exported CSV to {}", path);
}

}  // namespace corvane
