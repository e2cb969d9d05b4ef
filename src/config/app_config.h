#pragma once
// The whole persisted configuration (config.json): plain values, copied freely. Fields
// are in declaration order, which is also the order of the JSON keys.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "config/config_enums.h"
#include "core/result.h"

namespace corvane {

namespace json {
class Reader;
class Writer;
}  // namespace json

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;

  // JSON: an array of exactly three integers 0..255 (see palette_json.cpp).
  static Result<Rgb> from_json(json::Reader& reader);
  void to_json(json::Writer& writer) const;
};

inline constexpr std::size_t kPaletteTokenCount = 20;

struct ThemePalette {
  bool is_dark = true;
  Rgb bg{0x11, 0x12, 0x14};
  Rgb surface{0x19, 0x1B, 0x1F};
  Rgb surface_elevated{0x22, 0x25, 0x2B};
  Rgb border{0x34, 0x39, 0x42};
  Rgb diagonal_stripe{0x8B, 0x94, 0xA3};
  Rgb accent_primary{0xE0, 0x9F, 0x3E};
  Rgb accent_secondary{0x5B, 0xA4, 0xB5};
  Rgb button_bg{0x27, 0x2B, 0x33};
  Rgb button_hover{0x32, 0x38, 0x42};
  Rgb button_text{0xF0, 0xF2, 0xF5};
  Rgb text_primary{0xEC, 0xEF, 0xF4};
  Rgb text_muted{0x9B, 0xA3, 0xB0};
  Rgb cpu_color{0x5B, 0xA4, 0xB5};
  Rgb gpu_color{0xD9, 0x8A, 0x3C};
  Rgb voltage_offset_color{0x76, 0xC7, 0x9A};
  Rgb temp_cool{0x4E, 0xA8, 0xDE};
  Rgb temp_warm{0xE0, 0xA4, 0x3E};
  Rgb temp_hot{0xE0, 0x6C, 0x3E};
  Rgb temp_throttle{0xE0, 0x45, 0x45};
  Rgb focus_ring{0xF2, 0xC1, 0x4E};

  // Byte-wise over is_dark and all 60 channels.
  friend bool operator==(const ThemePalette&, const ThemePalette&) = default;

  // Token index 0..19 in declaration order (bg = 0 ... focus_ring = 19).
  Rgb& token(std::size_t index);
  const Rgb& token(std::size_t index) const;

  // JSON: an object of the 21 fields in declaration order (see palette_json.cpp).
  static Result<ThemePalette> from_json(json::Reader& reader);
  void to_json(json::Writer& writer) const;
};

// The JSON key of each token, in token order.
extern const std::array<const char*, kPaletteTokenCount> kPaletteTokenKeys;

struct PatternScopes {
  bool window_backdrop = true;
  bool panel_accents = true;
  bool header_band = true;
  bool active_bars = true;
  friend bool operator==(const PatternScopes&, const PatternScopes&) = default;
};

struct DiagonalPatternConfig {
  bool enabled = true;
  float angle_deg = 45.0f;
  float spacing_px = 14.0f;
  float stroke_width = 1.0f;
  float opacity = 0.11f;
  bool cross_hatch = false;
  PatternScopes scopes;
  friend bool operator==(const DiagonalPatternConfig&, const DiagonalPatternConfig&) = default;
};

struct AccessibilityConfig {
  bool high_contrast = false;
  float ui_scale = 1.0f;
  std::optional<bool> reduced_motion_override;
  bool always_show_focus_ring = false;
  bool announce_thermal_transitions = true;
  friend bool operator==(const AccessibilityConfig&, const AccessibilityConfig&) = default;
};

struct TuningConfig {
  ControlMode control_mode = ControlMode::Simulation;
  ThermalPolicy policy = ThermalPolicy::AutoAdaptive;
  std::int32_t cpu_safe_floor_mv = -110;
  std::int32_t gpu_safe_floor_mv = -125;
  float cpu_min_clock_cap_pct = 55.0f;
  float gpu_min_clock_cap_pct = 55.0f;
  std::int32_t manual_cpu_uv_mv = -30;
  float manual_cpu_cap_pct = 95.0f;
  std::int32_t manual_gpu_uv_mv = -45;
  float manual_gpu_cap_pct = 92.0f;
  float target_cpu_temp_c = 82.0f;
  float target_gpu_temp_c = 76.0f;

  // Clamps every field into its valid range (see config_sanitize.cpp).
  void sanitize();
  friend bool operator==(const TuningConfig&, const TuningConfig&) = default;
};

struct AlgoConfig {
  bool experimental_neural_enabled = false;
  std::uint64_t poll_interval_ms = 1000;
  std::uint64_t boot_grace_seconds = 15;
  friend bool operator==(const AlgoConfig&, const AlgoConfig&) = default;
};

struct SystemSettings {
  bool autostart_with_windows = true;
  bool first_run_completed = false;
  bool close_to_tray = true;
  bool ryzenadj_enabled = false;
  std::string ryzenadj_path;
  bool restore_stock_on_exit = true;
  friend bool operator==(const SystemSettings&, const SystemSettings&) = default;
};

struct AppConfig {
  std::string active_preset_name = "ProArt Graphite";
  ThemePalette palette;
  DiagonalPatternConfig pattern;
  AccessibilityConfig a11y;
  TuningConfig tuning;
  AlgoConfig algo;
  SystemSettings system;

  // The built-in defaults: exactly the member initialisers above.
  static AppConfig defaults() { return AppConfig{}; }

  // The one clamp routine every configuration passes (see config_sanitize.cpp).
  void sanitize();
  friend bool operator==(const AppConfig&, const AppConfig&) = default;
};

}  // namespace corvane
