/*
 * Builds the default config.json text as one string. Only the palette section is generated, from
 * the colour table; every other section is literal text. The result is compared as bytes, so each
 * indent, comma and line break matters: sections use two spaces, keys four, array items six, and
 * there is no newline after the final brace.
 */
#include "support/default_config_text.h"

namespace corvane::test {
namespace {

// One palette entry: its JSON key and three decimal channels, written in table order.
struct Colour {
  const char* key;
  int r, g, b;
};

// The "ProArt Graphite" palette, hexadecimal RRGGBB converted to decimal channels.
constexpr Colour kDefaultColours[] = {
    {"bg", 17, 18, 20},
    {"surface", 25, 27, 31},
    {"surface_elevated", 34, 37, 43},
    {"border", 52, 57, 66},
    {"diagonal_stripe", 139, 148, 163},
    {"accent_primary", 224, 159, 62},
    {"accent_secondary", 91, 164, 181},
    {"button_bg", 39, 43, 51},
    {"button_hover", 50, 56, 66},
    {"button_text", 240, 242, 245},
    {"text_primary", 236, 239, 244},
    {"text_muted", 155, 163, 176},
    {"cpu_color", 91, 164, 181},
    {"gpu_color", 217, 138, 60},
    {"voltage_offset_color", 118, 199, 154},
    {"temp_cool", 78, 168, 222},
    {"temp_warm", 224, 164, 62},
    {"temp_hot", 224, 108, 62},
    {"temp_throttle", 224, 69, 69},
    {"focus_ring", 242, 193, 78},
};

}  // namespace

std::string default_config_json_text() {
  // is_dark comes first so each colour can begin with ",\n"; that way the last entry never leaves
  // a trailing comma.
  std::string palette = "  \"palette\": {\n    \"is_dark\": true";
  // For {"bg", 17, 18, 20} this appends ",\n    \"bg\": [\n      17,\n      18,\n      20\n    ]",
  // with one channel per line.
  for (const Colour& c : kDefaultColours) {
    palette += ",\n    \"" + std::string(c.key) + "\": [\n      " + std::to_string(c.r) +
               ",\n      " + std::to_string(c.g) + ",\n      " + std::to_string(c.b) + "\n    ]";
  }
  // Closes the palette at two-space indent and ends with a comma, so the literal "pattern" section
  // can follow directly.
  palette += "\n  },\n";
  // The sections after the palette follow in this fixed order; reordering them changes the bytes
  // even if the JSON means the same.
  return "{\n"
         "  \"active_preset_name\": \"ProArt Graphite\",\n" +
         palette +
         "  \"pattern\": {\n"
         "    \"enabled\": true,\n"
         "    \"angle_deg\": 45.0,\n"
         "    \"spacing_px\": 14.0,\n"
         "    \"stroke_width\": 1.0,\n"
         "    \"opacity\": 0.11,\n"
         "    \"cross_hatch\": false,\n"
         "    \"scopes\": {\n"
         "      \"window_backdrop\": true,\n"
         "      \"panel_accents\": true,\n"
         "      \"header_band\": true,\n"
         "      \"active_bars\": true\n"
         "    }\n"
         "  },\n"
         "  \"a11y\": {\n"
         "    \"high_contrast\": false,\n"
         "    \"ui_scale\": 1.0,\n"
         "    \"reduced_motion_override\": null,\n"
         "    \"always_show_focus_ring\": false,\n"
         "    \"announce_thermal_transitions\": true\n"
         "  },\n"
         "  \"tuning\": {\n"
         "    \"control_mode\": \"Simulation\",\n"
         "    \"policy\": \"AutoAdaptive\",\n"
         "    \"cpu_safe_floor_mv\": -110,\n"
         "    \"gpu_safe_floor_mv\": -125,\n"
         "    \"cpu_min_clock_cap_pct\": 55.0,\n"
         "    \"gpu_min_clock_cap_pct\": 55.0,\n"
         "    \"manual_cpu_uv_mv\": -30,\n"
         "    \"manual_cpu_cap_pct\": 95.0,\n"
         "    \"manual_gpu_uv_mv\": -45,\n"
         "    \"manual_gpu_cap_pct\": 92.0,\n"
         "    \"target_cpu_temp_c\": 82.0,\n"
         "    \"target_gpu_temp_c\": 76.0\n"
         "  },\n"
         "  \"algo\": {\n"
         "    \"experimental_neural_enabled\": false,\n"
         "    \"poll_interval_ms\": 1000,\n"
         "    \"boot_grace_seconds\": 15\n"
         "  },\n"
         "  \"system\": {\n"
         "    \"autostart_with_windows\": true,\n"
         "    \"first_run_completed\": false,\n"
         "    \"close_to_tray\": true,\n"
         "    \"ryzenadj_enabled\": false,\n"
         "    \"ryzenadj_path\": \"\",\n"
         "    \"restore_stock_on_exit\": true\n"
         "  }\n"
         "}";
}

}  // namespace corvane::test
