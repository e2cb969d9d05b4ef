/*
 * Draws the installer's single full-viewport window each frame and runs the install or uninstall
 * inside the frame whose action button was pressed. frame() clears the recorded controls and
 * begins a fresh accessibility tree. draw_page then lays out the header, the options card and
 * either the buttons or the result, and the tree is published once the window ends. status_
 * switches the lower area: while empty it shows the action and Cancel, once set it shows the
 * outcome with CLOSE and/or RETRY, and RETRY empties it again. focus_next_button_ hands the
 * keyboard focus to the first button drawn after it is set.
 */
#include "setup/installer_app.h"

#include <algorithm>

#include "core/text_format.h"
#include "setup/installer_header.h"
#include "setup/installer_palette.h"
#include "setup/setup_paths.h"
#include "setup/uninstallation.h"
#include "ui/virtual_keys.h"
#include "ui/widgets/form_widgets.h"
#include "ui/widgets/interaction.h"

namespace corvane::setup {
namespace {

constexpr float kPageMargin = 18.0f;
constexpr float kCardMargin = 14.0f;
constexpr float kCardRadius = 3.0f;
constexpr float kSectionGap = 14.0f;
constexpr TextStyle kButtonText{FontFamily::Monospace, 13.0f, true};
constexpr Vec2 kActionSize{170.0f, 34.0f};
constexpr Vec2 kCloseSize{120.0f, 32.0f};
constexpr Vec2 kCancelSize{90.0f, 34.0f};

// The accent buttons: the action, CLOSE.
ButtonOptions accent(Vec2 min_size) {
  ButtonOptions options;
  options.font = kButtonText;
  options.text_color = kTextOnAccent;
  options.fill = kAccent;
  options.outline = Stroke{};
  options.min_size = min_size;
  return options;
}

ButtonOptions plain(Vec2 min_size = {}) {
  ButtonOptions options;
  options.min_size = min_size;
  return options;
}

// Rgba channels are divided by 255 to give ImGui's 0–1 floats, so 255 becomes 1.0 and 128 about
// 0.502.
ImVec4 to_imvec4(Rgba c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }
Vec2 to_vec2(ImVec2 v) { return {v.x, v.y}; }

// An invisible item of zero width moves the cursor down by `height`, giving the vertical gaps
// between sections.
void space(float height) { ImGui::Dummy({0.0f, height}); }

// Reads the box of the last ImGui item submitted, so draw_text and note_control must call it
// straight after the item they describe.
Rect last_item_rect() {
  return {to_vec2(ImGui::GetItemRectMin()), to_vec2(ImGui::GetItemRectMax())};
}

// A text (wrapped at the current wrap position); returns its box.
Rect draw_text(const UiContext& ui, std::string_view text, TextStyle style, Rgba colour) {
  if (FontRegistry* fonts = ui.fonts()) fonts->note_text(text);  // the folder may hold any script
  const TextScope scope(ui, style, colour);
  text_unformatted(text);
  return last_item_rect();
}

// A text, read by assistive technology as a text node.
void installer_label(const UiContext& ui, std::string_view text, TextStyle style, Rgba colour) {
  // The drawn box becomes the node's bounds, so the published node sits where the text appears.
  publish_text(ui, text, draw_text(ui, text, style, colour));
}

}  // namespace

void apply_installer_style(ImGuiStyle& style) {
  // Starts from the dark preset, so any colour not overridden here keeps its dark value.
  ImGui::StyleColorsDark(&style);
  style.FrameRounding = 2.0f;
  style.GrabRounding = 2.0f;
  style.WindowRounding = 0.0f;
  style.WindowBorderSize = 0.0f;
  style.Colors[ImGuiCol_WindowBg] = to_imvec4(kWindowBackground);
}

std::string installer_title(bool uninstall) {
  return uninstall ? "Corvane — Uninstall" : "Corvane — Windows Installer";
}

// The default folder is looked up once, here; the page and act() both use this one answer, its
// error included.
InstallerApp::InstallerApp(WindowContext& window, SetupSystem& system, bool uninstall,
                           std::optional<SelfCleanup>& cleanup_at_exit, PaintRecorder* recorder)
    : system_(system),
      uninstall_(uninstall),
      cleanup_at_exit_(cleanup_at_exit),
      recorder_(recorder),
      install_dir_(default_install_dir(system.environment())) {
  // These are the monospace and proportional sizes that the header, labels, buttons and result
  // texts use in this window.
  FontRegistry& fonts = window.fonts();
  for (float size : {15.0f, 10.5f, 12.5f, 13.0f}) fonts.preload(FontFamily::Monospace, size);
  for (float size : {11.0f, 12.0f, 12.5f, 13.0f}) fonts.preload(FontFamily::Proportional, size);
  apply_installer_style(ImGui::GetStyle());
}

// Linear search over the controls recorded in the last frame; with a duplicate label only the
// earlier control is found, and nullptr means none matched.
const DrawnControl* InstallerApp::control(std::string_view label) const {
  for (const DrawnControl& c : controls_) {
    if (c.label == label) return &c;
  }
  return nullptr;
}

void InstallerApp::frame(WindowContext& window) {
  // Both lists are rebuilt every frame, so they hold only what this frame draws.
  controls_.clear();
  access_.begin_frame();
  // The installer has no theme of its own: the default look, the program's focus ring.
  const UiContext ui{&window, &access_, recorder_, nullptr};
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  // Position and size come from the main viewport each frame, so the page follows the window as it
  // moves or resizes.
  ImGui::SetNextWindowPos(viewport->Pos);
  ImGui::SetNextWindowSize(viewport->Size);
  // The padding is pushed before Begin, which reads it, and popped only after End.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {kPageMargin, kPageMargin});
  constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                     ImGuiWindowFlags_NoSavedSettings |
                                     ImGuiWindowFlags_NoBringToFrontOnFocus;
  // End is called even when Begin returns false, as Dear ImGui requires.
  if (ImGui::Begin("##installer", nullptr, flags)) draw_page(ui);
  ImGui::End();
  ImGui::PopStyleVar();
  // Published after End, when every node of this frame is in the tree.
  window.access_hub().publish(access_, window.viewport().pixels_per_point);
}

void InstallerApp::draw_page(const UiContext& ui) {
  const Painter painter = ui.painter();
  const float width = ImGui::GetContentRegionAvail().x;
  const Vec2 origin = to_vec2(ImGui::GetCursorScreenPos());

  // The header paints directly instead of submitting ImGui items, so its two texts are published
  // by hand from the boxes it returns.
  for (const PaintedText& text :
       paint_installer_header(painter, Rect::from_min_size(origin, {width, kHeaderHeight}),
                              uninstall_, system_.payload().size())) {
    publish_text(ui, text.text, text.bounds);
  }
  // The painted band takes no layout space by itself; this Dummy moves the cursor past it.
  ImGui::Dummy({width, kHeaderHeight});
  space(kSectionGap);
  draw_options_card(ui, width);
  space(kSectionGap);
  // A wrap position of 0 wraps at the window's content edge, so long result and error texts break
  // inside the page.
  ImGui::PushTextWrapPos(0.0f);
  draw_result_or_buttons(ui, width);
  ImGui::PopTextWrapPos();
}

void InstallerApp::draw_options_card(const UiContext& ui, float width) {
  ImDrawList* list = ImGui::GetWindowDrawList();
  const Painter painter = ui.painter();
  const Vec2 top = to_vec2(ImGui::GetCursorScreenPos());
  // The content goes first (its height decides the card's), the card under it.
  list->ChannelsSplit(2);
  list->ChannelsSetCurrent(1);
  ImGui::SetCursorScreenPos({top.x + kCardMargin, top.y + kCardMargin});
  ImGui::BeginGroup();
  // PushTextWrapPos takes an x relative to the window, so the screen-space right edge of the
  // card's inner area has the window's x subtracted.
  ImGui::PushTextWrapPos(top.x + width - kCardMargin - ImGui::GetWindowPos().x);
  // A zero-height Dummy of the inner width makes the group at least that wide, however short its
  // texts are.
  ImGui::Dummy({width - 2.0f * kCardMargin, 0.0f});
  if (uninstall_) {
    draw_uninstall_warning(ui);
  } else {
    draw_install_options(ui);
  }
  ImGui::PopTextWrapPos();
  ImGui::EndGroup();
  // After EndGroup the item box spans the whole group, and its bottom plus the margin sets the
  // card's height. For example, with top at 86 and content ending at 250, the card runs from 86 to
  // 264.
  const Rect card{top, {top.x + width, ImGui::GetItemRectMax().y + kCardMargin}};
  list->ChannelsSetCurrent(0);
  painter.rect_filled(card, CornerRadii::all(kCardRadius), kCardFill);
  painter.rect_stroke(card, CornerRadii::all(kCardRadius), {1.0f, kBorder},
                      StrokePlacement::Inside);
  list->ChannelsMerge();
  // The cursor is put back at the card's bottom-left, and the zero-width Dummy records that point,
  // so the next section starts below the card.
  ImGui::SetCursorScreenPos({top.x, card.max.y});
  ImGui::Dummy({width, 0.0f});
}

void InstallerApp::draw_install_options(const UiContext& ui) {
  installer_label(ui, "Install Location (per-user, no admin rights required):", proportional(12.0f),
                  kMutedText);
  space(4.0f);
  // When no folder is known, its reason is shown in the error colour; act() then stops with that
  // same text.
  if (install_dir_) {
    installer_label(ui, install_dir_.value(), mono(12.5f), kAccent);
  } else {
    installer_label(ui, install_dir_.error(), proportional(12.0f), kErrorText);
  }
  space(12.0f);
  // Each check box writes straight into options_, which run_install receives as it stands when the
  // action is pressed.
  option(ui, "Add Start Menu shortcut", options_.start_menu);
  option(ui, "Add Desktop shortcut", options_.desktop);
  option(ui, "Start minimized in system tray when Windows boots", options_.autostart_minimized);
  option(ui, "Launch Corvane immediately after install", options_.launch_after_install);
  space(10.0f);
  installer_label(ui,
                  "Note: Starts safely in Simulation (read-only) mode; zero hardware writes until "
                  "you enable Live Hardware Control.",
                  proportional(11.0f), kMutedText);
}

void InstallerApp::draw_uninstall_warning(const UiContext& ui) {
  installer_label(ui,
                  "This will stop any running Corvane daemon, restore safe stock hardware "
                  "defaults, remove shortcuts, and unregister Windows startup.",
                  proportional(13.0f), kPrimaryText);
  space(10.0f);
  option(ui, "Also delete saved logs and watchdog snapshots in install folder", delete_data_);
}

void InstallerApp::draw_result_or_buttons(const UiContext& ui, float width) {
  WindowContext& window = *ui.window;
  if (!status_) {
    const Vec2 row = to_vec2(ImGui::GetCursorScreenPos());
    const bool act_now =
        button(ui, uninstall_ ? "UNINSTALL CORVANE" : "INSTALL CORVANE", accent(kActionSize));
    const ButtonOptions cancel = plain(kCancelSize);
    ImGui::SameLine();
    // Cancel is right-aligned by subtracting its measured width from the row's right edge. With
    // width 504 and a 90-wide button it starts at row.x + 414.
    ImGui::SetCursorScreenPos({row.x + width - button_size(ui, "Cancel", cancel).x, row.y});
    if (button(ui, "Cancel", cancel)) window.commands().close();
    // act() runs after both buttons are drawn, so this frame still records and publishes them; the
    // result replaces them from the next frame on.
    if (act_now) {
      act();
      // The pressed button is gone: the first button of the result takes its focus.
      focus_next_button_ = true;
      window.request_repaint();
    }
    return;
  }
  // Escape leaves the result as CLOSE does (where RETRY alone is offered, as the window's
  // own close does).
  if (ImGui::IsKeyPressed(vk::escape, false)) window.commands().close();
  const SetupOutcome& outcome = *status_;
  bool offer_retry = false;
  // Success keeps its text as given. Incomplete gets a "Warning: " prefix and any other exit an
  // "Error: " prefix, each in its own colour.
  if (outcome.succeeded()) {
    draw_outcome(ui, outcome.text, proportional(12.5f), kSuccessText);
  } else if (outcome.exit == SetupExit::Incomplete) {
    draw_outcome(ui, format("Warning: {}", outcome.text), proportional(12.0f), kWarningText);
    offer_retry = outcome.retry_may_help;
  } else {
    draw_outcome(ui, format("Error: {}", outcome.text), proportional(12.0f), kErrorText);
    offer_retry = outcome.retry_may_help;
  }
  space(10.0f);
  // What nothing is left to do for, or a retry cannot change, is closed; an error that a
  // retry may mend leads to RETRY alone, a warning keeps both.
  const bool offer_close =
      outcome.exit == SetupExit::Success || outcome.exit == SetupExit::Incomplete || !offer_retry;
  if (offer_close) {
    if (button(ui, "CLOSE", accent(kCloseSize))) window.commands().close();
    // SameLine only when RETRY follows, so a lone CLOSE leaves the cursor on a new line.
    if (offer_retry) ImGui::SameLine();
  }
  if (offer_retry && button(ui, "RETRY", plain())) {
    // Clearing status_ brings back the options and the action button on the next frame with the
    // options as they were, and the flag sends the focus to that button.
    status_.reset();
    focus_next_button_ = true;
    window.request_repaint();
  }
}

// The result is announced as the program's notice is: a live status node that holds the
// text as its value, with the text itself as its child for clients that read names only.
void InstallerApp::draw_outcome(const UiContext& ui, std::string_view text, TextStyle style,
                                Rgba colour) {
  const Rect bounds = draw_text(ui, text, style, colour);
  // The id comes from a fixed name, so each frame publishes the result under the same id; the
  // drawn box is passed for both box arguments.
  publish_live_status(ui, access_id_from_name("corvane_installer_result"), "Result", text, bounds,
                      bounds);
}

bool InstallerApp::button(const UiContext& ui, std::string_view text,
                          const ButtonOptions& options) {
  // The flag is cleared on its first use, so only the first button drawn after it was set takes
  // the focus, asked for by the id its label gives before the widget is submitted.
  if (focus_next_button_) {
    focus_next_button_ = false;
    take_keyboard_focus(widget_id(text));
  }
  const bool pressed = ui_button(ui, text, options);
  // Noted right after ui_button, so last_item_rect returns this button's box.
  note_control(text);
  return pressed;
}

void InstallerApp::option(const UiContext& ui, const char* text, bool& value) {
  corvane::checkbox(ui, text, value);
  note_control(text);
}

void InstallerApp::note_control(std::string_view text) {
  // The label is copied into a std::string because the view may refer to a temporary.
  controls_.push_back({std::string(text), last_item_rect()});
}

void InstallerApp::act() {
  // Runs synchronously inside the frame, so the window does not draw again until the work returns.
  SetupOutcome outcome;
  if (uninstall_) {
    UninstallOutcome removal = run_uninstall(system_, delete_data_);
    // Only a cleanup that the uninstallation reports is stored, so an empty one never clears an
    // earlier value.
    if (removal.cleanup) cleanup_at_exit_ = removal.cleanup;
    outcome = std::move(removal);
  } else if (!install_dir_) {
    // Windows named no folder when the window opened; asking again changes nothing.
    outcome = {SetupExit::Stopped, install_dir_.error(), false};
  } else {
    outcome = run_install(system_, install_dir_.value(), options_);
  }
  status_ = std::move(outcome);
}

}  // namespace corvane::setup
