/*
 * Binds AppConfig and its nested records to the JSON layer. Each record's fields are listed once
 * in a generic lambda that calls visit(key, member), and both json::read_fields and
 * json::write_fields walk that same list, so the keys and their order on disk follow it.
 * Enumerations are read by matching the name tables and written through variant_name.
 * config_from_json first narrows the raw text with document_text and then parses one AppConfig;
 * config_to_json writes one. The overloads here are the hooks the JSON layer calls for each nested
 * member.
 */
#include "config/config_json.h"

#include <array>

#include "json/document_text.h"
#include "json/json_values.h"

namespace corvane {
namespace {

// Variant names in the order of the enumerations' values.
constexpr std::array<std::string_view, 2> kControlModeNames = {"Simulation", "LiveHardware"};
constexpr std::array<std::string_view, 4> kThermalPolicyNames = {"AutoAdaptive", "Conservative",
                                                                 "MaxCooling", "ManualOverride"};

// Each record's fields in declaration order: the order of its keys and of its array form.
constexpr auto kScopesFields = [](auto& s, auto&& visit) {
  visit("window_backdrop", s.window_backdrop);
  visit("panel_accents", s.panel_accents);
  visit("header_band", s.header_band);
  visit("active_bars", s.active_bars);
};

constexpr auto kPatternFields = [](auto& p, auto&& visit) {
  visit("enabled", p.enabled);
  visit("angle_deg", p.angle_deg);
  visit("spacing_px", p.spacing_px);
  visit("stroke_width", p.stroke_width);
  visit("opacity", p.opacity);
  visit("cross_hatch", p.cross_hatch);
  visit("scopes", p.scopes);
};

constexpr auto kA11yFields = [](auto& a, auto&& visit) {
  visit("high_contrast", a.high_contrast);
  visit("ui_scale", a.ui_scale);
  visit("reduced_motion_override", a.reduced_motion_override);  // may be missing or null
  visit("always_show_focus_ring", a.always_show_focus_ring);
  visit("announce_thermal_transitions", a.announce_thermal_transitions);
};

constexpr auto kTuningFields = [](auto& t, auto&& visit) {
  visit("control_mode", t.control_mode);
  visit("policy", t.policy);
  visit("cpu_safe_floor_mv", t.cpu_safe_floor_mv);
  visit("gpu_safe_floor_mv", t.gpu_safe_floor_mv);
  visit("cpu_min_clock_cap_pct", t.cpu_min_clock_cap_pct);
  visit("gpu_min_clock_cap_pct", t.gpu_min_clock_cap_pct);
  visit("manual_cpu_uv_mv", t.manual_cpu_uv_mv);
  visit("manual_cpu_cap_pct", t.manual_cpu_cap_pct);
  visit("manual_gpu_uv_mv", t.manual_gpu_uv_mv);
  visit("manual_gpu_cap_pct", t.manual_gpu_cap_pct);
  visit("target_cpu_temp_c", t.target_cpu_temp_c);
  visit("target_gpu_temp_c", t.target_gpu_temp_c);
};

constexpr auto kAlgoFields = [](auto& a, auto&& visit) {
  visit("experimental_neural_enabled", a.experimental_neural_enabled);
  visit("poll_interval_ms", a.poll_interval_ms);
  visit("boot_grace_seconds", a.boot_grace_seconds);
};

constexpr auto kSystemFields = [](auto& s, auto&& visit) {
  visit("autostart_with_windows", s.autostart_with_windows);
  visit("first_run_completed", s.first_run_completed);
  visit("close_to_tray", s.close_to_tray);
  visit("ryzenadj_enabled", s.ryzenadj_enabled);
  visit("ryzenadj_path", s.ryzenadj_path);
  visit("restore_stock_on_exit", s.restore_stock_on_exit);
};

// The palette member goes through ThemePalette's own hooks in palette_json.cpp; every other nested
// member goes through its overload below, which walks its own list.
constexpr auto kAppFields = [](auto& c, auto&& visit) {
  visit("active_preset_name", c.active_preset_name);
  visit("palette", c.palette);
  visit("pattern", c.pattern);
  visit("a11y", c.a11y);
  visit("tuning", c.tuning);
  visit("algo", c.algo);
  visit("system", c.system);
};

}  // namespace

Status json_read(json::Reader& r, ControlMode& mode) {
  return json::read_enum_as(r, mode, kControlModeNames);
}
Status json_read(json::Reader& r, ThermalPolicy& policy) {
  return json::read_enum_as(r, policy, kThermalPolicyNames);
}
Status json_read(json::Reader& r, PatternScopes& s) {
  return json::read_fields(r, "struct PatternScopes", s, kScopesFields);
}
Status json_read(json::Reader& r, DiagonalPatternConfig& p) {
  return json::read_fields(r, "struct DiagonalPatternConfig", p, kPatternFields);
}
Status json_read(json::Reader& r, AccessibilityConfig& a) {
  return json::read_fields(r, "struct AccessibilityConfig", a, kA11yFields);
}
Status json_read(json::Reader& r, TuningConfig& t) {
  return json::read_fields(r, "struct TuningConfig", t, kTuningFields);
}
Status json_read(json::Reader& r, AlgoConfig& a) {
  return json::read_fields(r, "struct AlgoConfig", a, kAlgoFields);
}
Status json_read(json::Reader& r, SystemSettings& s) {
  return json::read_fields(r, "struct SystemSettings", s, kSystemFields);
}
Status json_read(json::Reader& r, AppConfig& c) {
  return json::read_fields(r, "struct AppConfig", c, kAppFields);
}

void json_write(json::Writer& w, ControlMode mode) { w.write_string(variant_name(mode)); }
void json_write(json::Writer& w, ThermalPolicy policy) { w.write_string(variant_name(policy)); }
void json_write(json::Writer& w, const PatternScopes& s) {
  json::write_fields(w, s, kScopesFields);
}
void json_write(json::Writer& w, const DiagonalPatternConfig& p) {
  json::write_fields(w, p, kPatternFields);
}
void json_write(json::Writer& w, const AccessibilityConfig& a) {
  json::write_fields(w, a, kA11yFields);
}
void json_write(json::Writer& w, const TuningConfig& t) { json::write_fields(w, t, kTuningFields); }
void json_write(json::Writer& w, const AlgoConfig& a) { json::write_fields(w, a, kAlgoFields); }
void json_write(json::Writer& w, const SystemSettings& s) {
  json::write_fields(w, s, kSystemFields);
}
void json_write(json::Writer& w, const AppConfig& c) { json::write_fields(w, c, kAppFields); }

// Serialises through the json_write overloads below; only the string members, such as
// active_preset_name or ryzenadj_path, can hold text that makes it fail.
Result<std::string> config_to_json(const AppConfig& config) { return json::write_document(config); }

Result<AppConfig> config_from_json(std::string_view text) {
  Result<std::string_view> document = json::document_text(text);
  // A rejected text, such as UTF-16 input, stops here with document_text's error passed on
  // unchanged, before any field is read.
  if (!document) return Error{document.error()};
  // The value comes back exactly as read; AppConfig::sanitize is the step that clamps it to the
  // limits.
  return json::parse_document<AppConfig>(*document);
}

}  // namespace corvane
