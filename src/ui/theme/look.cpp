/*
 * Copies the palette, both accessibility flags and the hatch pattern from a configuration beside a
 * theme style into a Look; the one-argument form builds that style itself, with motion not
 * reduced.
 */
#include "ui/theme/look.h"

namespace corvane {

Look make_look(const AppConfig& config, const ThemeStyle& style) {
  Look look;
  look.palette = config.palette;
  look.high_contrast = config.a11y.high_contrast;
  look.always_show_focus_ring = config.a11y.always_show_focus_ring;
  look.pattern = config.pattern;
  look.style = style;
  return look;
}

Look make_look(const AppConfig& config) {
  return make_look(config, build_theme_style(config.palette, config.a11y.high_contrast, false));
}

const Look& default_look() {
  static const Look look = make_look(AppConfig::defaults());
  return look;
}

}  // namespace corvane
