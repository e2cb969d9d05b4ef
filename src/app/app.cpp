#include "app/app.h"

#include <imgui.h>

#include <cfloat>
#include <utility>

#include "app/dynamic_texts.h"
#include "app/edge_resize.h"
#include "app/shortcuts.h"
#include "app/window_panels.h"
#include "core/text_format.h"
#include "ui/chrome/panels.h"
#include "ui/host/frame_cadence.h"

namespace corvane {

App::App(AppInit init)
    : hwnd_(init.hwnd),
      daemon_(std::move(init.daemon)),
      tray_commands_(std::move(init.tray_commands)),
      show_requests_(std::move(init.show_requests)),
      config_(std::move(init.config)),
      tray_(std::move(init.tray)),
      autostart_status_(std::move(init.autostart_status)),
      shutdown_(init.shutdown ? std::move(init.shutdown)
                              : std::make_shared<std::atomic<bool>>(false)),
      visible_(init.visible),
      os_reduced_motion_(init.os_reduced_motion),
      services_(std::move(init.services)) {
  screenshot_.dir = std::move(init.screenshot_dir);
}

App::~App() = default;

void App::frame(WindowContext& window) {
  handle_close_request(window);
  drain_show_requests(window);
  drain_tray_commands(window);

  snapshot_shared_state_into(daemon_ ? daemon_->shared() : SharedStatus{}, snapshot_);
  SharedState& snapshot = snapshot_;
  follow_forced_simulation(snapshot);
  if (screenshot_.dir) fill_demo_data(snapshot);
  if (const std::optional<Page> shot_page = screenshot_page(screenshot_)) page_ = *shot_page;

  if (tray_) update_tray_text(snapshot.latest);
  window.request_repaint_after(visible_ ? kVisibleFrameCadence : kHiddenFrameCadence);
  // Hidden: the channels are drained, the tray text is current; nothing is drawn and no
  // action runs. Assistive clients still find the last tree, all of it offscreen.
  if (!visible_) {
    window.access_hub().publish_hidden();
    return;
  }

  draw_visible_frame(window, snapshot);
}

void App::draw_visible_frame(WindowContext& window, const SharedState& snapshot) {
  // A notice given before the window was first on the screen (what start-up found, when
  // the program started hidden in the tray or minimised) is shown for its 6 s from then.
  const ViewportInfo& viewport = window.viewport();
  if (!seen_ && viewport.visible && !viewport.minimized) {
    seen_ = true;
    if (notice_) notice_->set_at = now();
  }
  // The images must not depend on where the system pointer happens to be (a hovered graph
  // would show its scrub cursor): while capturing, the pointer counts as outside.
  if (screenshot_.dir) ImGui::GetIO().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
  apply_current_theme(window);
  access_.begin_frame();
  // The frame draws with the adopted configuration's look; edits made by the views show
  // from the next frame on.
  const Look look = make_look(config_, theme_cache_.style);
  const UiContext ui{&window, &access_, recorder_, &look};

  FrameContext frame{config_,
                     snapshot,
                     {},
                     page_,
                     shown_notice(notice_, now()),
                     autostart_status_,
                     view_state_,
                     is_compact(ImGui::GetIO().DisplaySize.x),
                     has_tray()};

  note_dynamic_texts(window.fonts(), frame);
  handle_shortcuts(frame.page, frame.actions);
  announce_thermal_state(announce_, frame.config.a11y.announce_thermal_transitions, snapshot.latest,
                         access_);
  draw_window_panels(ui, frame);
  if (extra_panel_) extra_panel_(frame);
  draw_window_outline(ui);
  handle_edge_resize(window);
  window.access_hub().publish(access_, window.viewport().pixels_per_point);

  page_ = frame.page;
  adopt_working_config(frame.config);
  drain_actions(window, frame.actions);
  if (screenshot_.dir) run_screenshot_capture(window);
}

void App::adopt_working_config(const AppConfig& working) {
  if (working == config_) return;
  // The daemon learns of edits through the configuration change the view queued; an
  // edit made without one is kept and saved, but not sent.
  config_ = working;
  config_.sanitize();
  save_config();
}

void App::run_screenshot_capture(WindowContext& window) {
  const CaptureStep step = advance_screenshot_mode(screenshot_, window.screenshot(), file_system());
  if (step.finished) {
    quit(window, /*close_window=*/true);
    return;
  }
  if (step.request_capture) window.commands().screenshot();
  // The pages follow one another without waiting for input.
  window.request_repaint();
}

void App::apply_current_theme(WindowContext& window) {
  apply_theme(theme_cache_, config_, os_reduced_motion_, &window);
}

void App::set_notice(std::string text) { notice_ = Notice{std::move(text), now()}; }

void App::reset_to_stock(DaemonCommand::EmergencySafeStock request, std::string notice) {
  config_.tuning.control_mode = ControlMode::Simulation;
  save_config();
  send(DaemonCommand{std::move(request)});
  set_notice(std::move(notice));
}

void App::follow_forced_simulation(const SharedState& snapshot) {
  if (snapshot.simulation_forced == simulation_forced_seen_) return;
  simulation_forced_seen_ = snapshot.simulation_forced;
  // The daemon saved it; an edit of the window must not take the mode back.
  config_.tuning.control_mode = ControlMode::Simulation;
  set_notice(
      snapshot.hardware.boot_recovery_note.value_or("Boot recovery: Simulation mode forced."));
}

void App::save_config() {
  // A failed save keeps the file's previous content; the next change tries again. A
  // save that keeps failing is told once, not at every change (the log has it too).
  if (!services_.save_config) return;
  const Status saved = services_.save_config(config_);
  if (saved || save_failure_shown_) return;
  save_failure_shown_ = true;
  set_notice(format("config.json could not be saved: {}", saved.error()));
}

void App::send(DaemonCommand command) {
  if (daemon_) daemon_->send(std::move(command));
}

const Clock& App::clock() const { return services_.clock ? *services_.clock : system_clock(); }

Instant App::now() const { return clock().now(); }

FileSystem& App::file_system() const {
  return services_.file_system ? *services_.file_system : system_file_system();
}

}  // namespace corvane
