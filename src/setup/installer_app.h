#pragma once
// The installer's window: in install mode where the program goes and four options, in
// uninstall mode a warning and the delete-data choice; then the result in place of the
// buttons. The work runs inside the frame that handles the button press.
//
// Like the program's window it publishes an accessibility tree every frame, read by
// assistive clients through the same bridge (UI Automation on Windows): every text it
// draws, the check boxes with their checked state and the buttons, in reading order, with
// the keyboard focus; the result is a live region, announced when it appears. The
// keyboard focus starts on the action button and moves to the first button that replaces
// it (CLOSE, RETRY, and back to the action button after RETRY).
//
// The result is shown as what it is: a success; a warning when everything required was
// done but something else was not (a shortcut, say); an error when a required step failed.
// RETRY is offered only where running the steps again could end otherwise. Escape closes
// the window from the result, as CLOSE does.

#include <optional>
#include <string>
#include <vector>

#include <imgui.h>

#include "core/result.h"
#include "setup/installation.h"
#include "setup/setup_outcome.h"
#include "setup/setup_system.h"
#include "ui/access/accessibility_tree.h"
#include "ui/geometry.h"
#include "ui/paint/painter.h"
#include "ui/host/window_host.h"
#include "ui/widgets/standard_widgets.h"
#include "ui/widgets/ui_context.h"

namespace corvane::setup {

inline constexpr float kInstallerWidth = 540.0f;
inline constexpr float kInstallerHeight = 440.0f;

// The installer's look on Dear ImGui's dark style: corner radius 2 on widgets and the
// window background as the panel fill.
void apply_installer_style(ImGuiStyle& style);

// The title: "Corvane — Uninstall" or "Corvane — Windows Installer".
std::string installer_title(bool uninstall);

// Where a control was drawn in the last frame, by its label.
struct DrawnControl {
  std::string label;
  Rect rect;
};

class InstallerApp final : public WindowApp {
 public:
  // `cleanup_at_exit` receives what an uninstallation leaves for the moment the
  // installer ends; `recorder` (optional) keeps what the painter drew.
  InstallerApp(WindowContext& window, SetupSystem& system, bool uninstall,
               std::optional<SelfCleanup>& cleanup_at_exit, PaintRecorder* recorder = nullptr);

  void frame(WindowContext& window) override;

  // The folder, or why there is none (the window then shows the reason instead).
  const Result<std::string>& install_dir() const { return install_dir_; }
  const InstallOptions& options() const { return options_; }
  bool delete_data() const { return delete_data_; }
  // None while the options show; afterwards how the work ended, with the text that says
  // so and names what failed or could not be done.
  const std::optional<SetupOutcome>& status() const { return status_; }
  const std::vector<DrawnControl>& controls() const { return controls_; }
  const DrawnControl* control(std::string_view label) const;
  // The nodes the last frame published.
  const AccessTree& access_tree() const { return access_; }

 private:
  void draw_page(const UiContext& ui);
  void draw_options_card(const UiContext& ui, float width);
  void draw_install_options(const UiContext& ui);
  void draw_uninstall_warning(const UiContext& ui);
  void draw_result_or_buttons(const UiContext& ui, float width);
  void draw_outcome(const UiContext& ui, std::string_view text, TextStyle style, Rgba colour);
  // The program's buttons; the first one drawn after the focus was asked for takes it.
  bool button(const UiContext& ui, std::string_view label, const ButtonOptions& options);
  void option(const UiContext& ui, const char* label, bool& value);
  void note_control(std::string_view label);
  void act();

  SetupSystem& system_;
  bool uninstall_;
  std::optional<SelfCleanup>& cleanup_at_exit_;
  PaintRecorder* recorder_;
  Result<std::string> install_dir_;
  InstallOptions options_;
  bool delete_data_ = false;
  std::optional<SetupOutcome> status_;
  std::vector<DrawnControl> controls_;
  AccessTree access_;
  // The row's first button takes the keyboard focus: the action button when the window
  // opens, and the one that replaces a button pressed (its element is gone).
  bool focus_next_button_ = true;
};

}  // namespace corvane::setup
