// Stand-ins for the APPEARANCE and SETTINGS pieces until those views are built: the cards
// with their titles and badges.

#include <imgui.h>

#include <optional>
#include <string>

#include "core/text_format.h"
#include "ui/theme/theme_token.h"
#include "ui/views/appearance_edits.h"
#include "ui/views/views.h"
#include "ui/widgets/instrument_card.h"
#include "ui/widgets/interaction.h"
#include "ui/widgets/metric_tile.h"
#include "ui/widgets/telemetry_graph.h"
#include "ui/widgets/thermal_meter.h"

namespace corvane {
namespace {

// Draws a card with its title and badge but an empty body lambda, so only the frame and header
// appear; elevated stays off unless asked for.
void empty_card(ViewContext& view, std::string_view title, std::string_view badge,
                bool elevated = false) {
  instrument_card(view.ui, title, badge, elevated, [] {});
}

void two_cards(ViewContext& view, std::string_view left, std::string_view left_badge,
               std::string_view right, std::string_view right_badge) {
  // Column 0 gets the left card, and any other column index gets the right one.
  columns(2, [&](int i) {
    if (i == 0) {
      empty_card(view, left, left_badge);
    } else {
      empty_card(view, right, right_badge);
    }
  });
}

}  // namespace

// Stacks four header-only cards from top to bottom.
void appearance_left_column(ViewContext& view) {
  empty_card(view, "CURATED INDUSTRIAL PRESETS", "5 PRESETS");
  // A fixed 10.0f gap separates the stacked cards.
  add_space(10.0f);
  empty_card(view, "PER-ELEMENT COLOR TOKENS (ALL 20)", "PICKER + HEX");
  add_space(10.0f);
  empty_card(view, "DIAGONAL PATTERN ENGINE", "SLAB-CLIPPED");
  add_space(10.0f);
  // The badge names the screen-reader bridge only while the window has one in place.
  empty_card(view, "ACCESSIBILITY & KEYBOARD NAVIGATION",
             accessibility_card_badge(view.ui.accessibility_bridge()));
}

void appearance_right_column(ViewContext& view) {
  // The badge follows the configuration's active preset name, so it changes along with the preset.
  empty_card(view, "LIVE INSTRUMENT PREVIEW", view.config.active_preset_name);
  add_space(10.0f);
  // The only card here that is drawn elevated; its badge text is fixed.
  empty_card(view, "LIVE WCAG 2.1 CONTRAST AUDIT", "ALL 9 PASS", true);
}

// Takes the view but draws nothing.
void settings_boot_notice_body(ViewContext&) {}

// Both settings rows draw their two cards with titles and badges only, leaving the bodies empty.
void settings_startup_and_diagnostics_columns(ViewContext& view) {
  two_cards(view, "WINDOWS STARTUP & DAEMON", "HKCU\\RUN", "HARDWARE & ELEVATION DIAGNOSTICS",
            "HOST PROBE");
}

void settings_ryzenadj_and_data_columns(ViewContext& view) {
  two_cards(view, "OPTIONAL RYZENADJ.EXE (OPT-IN)", "AMD CO", "DATA EXPORT, RESET & DAEMON EXIT",
            "ACTIONS");
}

}  // namespace corvane
