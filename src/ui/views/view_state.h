#pragma once
// What the views keep across frames: scrub cursors and table-view flags of the graphs, the
// Home oscilloscope's channel, the Appearance view's hex texts and theme JSON text, and the
// reset confirmation. Lives in the application object; never saved.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "config/app_config.h"
#include "ui/widgets/graph_mode.h"

namespace corvane {

struct ViewState {
  std::optional<std::size_t> home_scrub;
  std::optional<std::size_t> vf_scrub;
  std::optional<std::size_t> learn_scrub;
  std::array<std::string, kPaletteTokenCount> hex_texts;
  std::string theme_json_text;
  std::optional<std::pair<bool, std::string>> theme_status;
  // How many outcomes the theme JSON buttons gave: each is announced anew, also one in
  // the same words as the last.
  std::uint32_t theme_status_count = 0;
  // The last of those outcomes brought into view: each new one is scrolled to once.
  std::uint32_t theme_status_seen = 0;
  bool home_table_view = false;
  bool vf_table_view = false;
  bool learn_table_view = false;
  bool reset_armed = false;
  std::optional<ThemePalette> hex_palette;
  GraphMode home_channel = GraphMode::Temperature;
  // The UI scale (percent) while its slider is held; applied on release.
  std::optional<float> ui_scale_drag;
  // The ryzenadj path while its field is being edited; committed on Enter or when the
  // field loses the focus.
  std::optional<std::string> ryzenadj_path_draft;
};

}  // namespace corvane
