/*
 * Builds the tray's status line from the latest sample. The GPU part is appended only when a GPU
 * is present.
 */
#include "app/tray_text.h"

#include "core/text_format.h"

namespace corvane {

std::string tray_text(const TelemetrySample& latest) {
  std::string text = format("Corvane [{}] — CPU {:.0f}°C ({}mV)", display_name(latest.thermal_mode),
                            latest.cpu_temp_c, latest.cpu.offset_mv);
  if (latest.gpu_present) {
    text += format(" | GPU {:.0f}°C ({}mV)", latest.gpu_temp_c, latest.gpu.offset_mv);
  }
  return text;
}

}  // namespace corvane
