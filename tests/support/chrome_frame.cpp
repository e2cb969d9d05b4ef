/*
 * Builds demo telemetry and draws one whole window frame for tests. draw resets the accessibility
 * tree and action list, applies the theme and makes a UiContext. It hands a FrameContext to
 * draw_window_panels, then draws the optional extra window and the outline, and publishes the
 * tree. Last, it moves the frame's config, actions and page back into the struct, so the next draw
 * starts from them.
 */
#include "support/chrome_frame.h"

#include <imgui.h>

#include <optional>
#include <string_view>
#include <utility>

#include "app/frame_context.h"
#include "app/window_panels.h"
#include "support/full_snapshot.h"
#include "ui/chrome/panels.h"
#include "ui/theme/look.h"
#include "ui/widgets/ui_context.h"

namespace corvane::test {

SharedState demo_snapshot() {
  SharedState s = SharedState::initial();
  // Each sample copies s.latest, so only the wave readings and label change. The label's seconds
  // cycle 10..59: i=0 gives 10, i=49 gives 59, and i=50 gives 10 again.
  for (int i = 0; i < 120; ++i) {
    TelemetrySample t = s.latest;
    t.time_label = "14:02:" + std::to_string(10 + i % 50);
    set_wave_readings(t, static_cast<float>(i) * 0.08f);
    s.history.push_back(t);
  }
  // latest is taken from the last history sample before its fields are overridden, so the chart's
  // end and the readouts share the wave values.
  s.latest = s.history.back();
  s.latest.time_label = "14:03:59";
  s.latest.cpu_name = "AMD Ryzen 7 7840HS";
  s.latest.cpu_temp_c = 71.3f;
  s.latest.gpu_temp_c = 64.0f;
  s.latest.cpu_stage = ThermalStage::Warm;
  s.latest.thermal_mode = ThermalMode::SustainedUv;
  s.latest.cpu.cap_pct = 95.0f;
  s.latest.throttle_free_pct = 98.7f;
  s.latest.temp_source = TempSource::LibreHardwareMonitor;
  s.latest.gpu_present = true;
  s.hardware.nvml_loaded = true;
  s.hardware.powrprof_available = true;
  return s;
}

void ChromeFrame::draw(WindowContext& window, PaintRecorder* recorder) {
  // Both are reset first so the tree and the action list hold only this frame's elements and
  // actions.
  access.begin_frame();
  actions.clear();
  apply_theme(theme, config, false, &window);
  const Look look = make_look(config, theme.style);
  const UiContext ui{&window, &access, recorder, &look};
  // An empty notice becomes nullopt; otherwise the view points into this struct's string, which
  // outlives the frame.
  FrameContext frame{config,
                     snapshot,
                     {},
                     page,
                     notice ? std::optional<std::string_view>(*notice) : std::nullopt,
                     autostart,
                     view_state,
                     is_compact(ImGui::GetIO().DisplaySize.x)};
  draw_window_panels(ui, frame);
  if (extra) {
    // The extra window has a fixed place and size, with no decoration, so tests get the same
    // layout every frame.
    ImGui::SetNextWindowPos({600.0f, 400.0f});
    ImGui::SetNextWindowSize({320.0f, 160.0f});
    ImGui::Begin("chrome_test_extra", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    extra(ui);
    ImGui::End();
  }
  draw_window_outline(ui);
  // Published after the extra window, so the tree includes the elements a test adds there.
  window.access_hub().publish(access, window.viewport().pixels_per_point);
  // The frame's edits and actions, as the application adopts them.
  config = std::move(frame.config);
  actions = std::move(frame.actions);
  page = frame.page;
}

}  // namespace corvane::test
