#pragma once
// What every widget and panel of one frame draws with: the palette, the accessibility
// flags that change widget chrome, the hatch settings and the theme's widget style. Built
// once per frame from the adopted configuration and the style the theme cache built, and
// carried by the UI context, so a widget never needs the whole configuration.

#include "config/app_config.h"
#include "ui/paint/color.h"
#include "ui/theme/theme_style.h"

namespace corvane {

struct Look {
  ThemePalette palette;
  bool high_contrast = false;
  bool always_show_focus_ring = false;
  DiagonalPatternConfig pattern;
  ThemeStyle style;

  // The outline every bordered element shares: 1 px `border`, or 1.5 px `text_primary`
  // with high contrast.
  Stroke outline() const {
    return {outline_width(high_contrast), opaque(outline_color(palette, high_contrast))};
  }
  // Whether an element with this keyboard-focus state draws the focus ring.
  bool shows_ring(bool focus_visible) const { return focus_visible || always_show_focus_ring; }
};

// The look of `config` with `style` (the theme cache's style of the same palette).
Look make_look(const AppConfig& config, const ThemeStyle& style);
// The look of `config`, building its style (tests and one-off drawing).
Look make_look(const AppConfig& config);
// The look of the built-in default configuration.
const Look& default_look();

}  // namespace corvane
