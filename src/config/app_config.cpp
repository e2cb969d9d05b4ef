/*
 * Ties the 20 palette colours to their JSON keys by position. kPaletteTokenKeys and token() list
 * the fields in the same order, so index i names both the key and the field.
 */
#include "config/app_config.h"

namespace corvane {

const std::array<const char*, kPaletteTokenCount> kPaletteTokenKeys = {
    "bg",
    "surface",
    "surface_elevated",
    "border",
    "diagonal_stripe",
    "accent_primary",
    "accent_secondary",
    "button_bg",
    "button_hover",
    "button_text",
    "text_primary",
    "text_muted",
    "cpu_color",
    "gpu_color",
    "voltage_offset_color",
    "temp_cool",
    "temp_warm",
    "temp_hot",
    "temp_throttle",
    "focus_ring",
};

Rgb& ThemePalette::token(std::size_t index) {
  Rgb* tokens[kPaletteTokenCount] = {
      &bg,
      &surface,
      &surface_elevated,
      &border,
      &diagonal_stripe,
      &accent_primary,
      &accent_secondary,
      &button_bg,
      &button_hover,
      &button_text,
      &text_primary,
      &text_muted,
      &cpu_color,
      &gpu_color,
      &voltage_offset_color,
      &temp_cool,
      &temp_warm,
      &temp_hot,
      &temp_throttle,
      &focus_ring,
  };
  // An index out of range returns bg (index 0) rather than reading past the table, e.g. token(25)
  // is bg.
  return *tokens[index < kPaletteTokenCount ? index : 0];
}

const Rgb& ThemePalette::token(std::size_t index) const {
  // The const overload reuses the mutable table and only returns a reference into this palette.
  return const_cast<ThemePalette*>(this)->token(index);
}

}  // namespace corvane
