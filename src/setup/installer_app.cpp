#include "setup/installer_app.h"

#include <algorithm>

#include "core/text_format.h"
#include "setup/installer_header.h"
#include "setup/installer_palette.h"
#include "setup/setup_paths.h"
#include "setup/uninstallation.h"

namespace corvane::setup {
namespace {

constexpr float kPageMargin = 18.0f;
constexpr float kCardMargin = 14.0f;
constexpr float kCardRadius = 3.0f;
constexpr float kSectionGap = 14.0f;
constexpr TextStyle kButtonText{FontFamily::Monospace, 13.0f, true};

ImVec4 to_imvec4(Rgba c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }
Vec2 to_vec2(ImVec2 v) { return {v.x, v.y}; }

void space(float height) { ImGui::Dummy({0.0f, height}); }

void label(FontRegistry& fonts, std::string_view text, TextStyle style, Rgba colour) {
  fonts.note_text(text);  // the install folder may hold any script
  ImGui::PushFont(fonts.get(style.family, style.size));
  ImGui::PushStyleColor(ImGuiCol_Text, to_imvec4(colour));
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopStyleColor();
  ImGui::PopFont();
}

Rgba shade(Rgba c, float factor) {
  auto scale = [factor](std::uint8_t v) {
    return static_cast<std::uint8_t>(std::clamp(v * factor, 0.0f, 255.0f));
  };
  return {scale(c.r), scale(c.g), scale(c.b), c.a};
}

}  // namespace

void apply_installer_style(ImGuiStyle& style) {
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

InstallerApp::InstallerApp(WindowContext& window, SetupSystem& system, bool uninstall,
                           std::optional<SelfCleanup>& cleanup_at_exit, PaintRecorder* recorder)
    : system_(system),
      uninstall_(uninstall),
      cleanup_at_exit_(cleanup_at_exit),
      recorder_(recorder),
      install_dir_(default_install_dir(system.environment())) {
  FontRegistry& fonts = window.fonts();
  for (float size : {15.0f, 10.5f, 12.5f, 13.0f}) fonts.preload(FontFamily::Monospace, size);
  for (float size : {11.0f, 12.0f, 12.5f, 13.0f}) fonts.preload(FontFamily::Proportional, size);
  apply_installer_style(ImGui::GetStyle());
}

const DrawnControl* InstallerApp::control(std::string_view label) const {
  for (const DrawnControl& c : controls_) {
    if (c.label == label) return &c;
  }
  return nullptr;
}

void InstallerApp::frame(WindowContext& window) {
  controls_.clear();
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->Pos);
  ImGui::SetNextWindowSize(viewport->Size);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {kPageMargin, kPageMargin});
  constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                     ImGuiWindowFlags_NoSavedSettings |
                                     ImGuiWindowFlags_NoBringToFrontOnFocus;
  if (ImGui::Begin("##installer", nullptr, flags)) draw_page(window);
  ImGui::End();
  ImGui::PopStyleVar();
}

void InstallerApp::draw_page(WindowContext& window) {
  ImDrawList* list = ImGui::GetWindowDrawList();
  const Rect clip{to_vec2(list->GetClipRectMin()), to_vec2(list->GetClipRectMax())};
  const Painter painter(list, &window.fonts(), recorder_, clip);
  const float width = ImGui::GetContentRegionAvail().x;
  const Vec2 origin = to_vec2(ImGui::GetCursorScreenPos());

  paint_installer_header(painter, Rect::from_min_size(origin, {width, kHeaderHeight}), uninstall_,
                         system_.payload().size());
  ImGui::Dummy({width, kHeaderHeight});
  space(kSectionGap);
  draw_options_card(window.fonts(), painter, width);
  space(kSectionGap);
  ImGui::PushTextWrapPos(0.0f);
  draw_result_or_buttons(window, painter, width);
  ImGui::PopTextWrapPos();
}

void InstallerApp::draw_options_card(FontRegistry& fonts, const Painter& painter, float width) {
  ImDrawList* list = ImGui::GetWindowDrawList();
  const Vec2 top = to_vec2(ImGui::GetCursorScreenPos());
  // The content goes first (its height decides the card's), the card under it.
  list->ChannelsSplit(2);
  list->ChannelsSetCurrent(1);
  ImGui::SetCursorScreenPos({top.x + kCardMargin, top.y + kCardMargin});
  ImGui::BeginGroup();
  ImGui::PushTextWrapPos(top.x + width - kCardMargin - ImGui::GetWindowPos().x);
  ImGui::Dummy({width - 2.0f * kCardMargin, 0.0f});
  if (uninstall_) {
    draw_uninstall_warning(fonts);
  } else {
    draw_install_options(fonts);
  }
  ImGui::PopTextWrapPos();
  ImGui::EndGroup();
  const Rect card{top, {top.x + width, ImGui::GetItemRectMax().y + kCardMargin}};
  list->ChannelsSetCurrent(0);
  painter.rect_filled(card, CornerRadii::all(kCardRadius), kCardFill);
  painter.rect_stroke(card, CornerRadii::all(kCardRadius), {1.0f, kBorder},
                      StrokePlacement::Inside);
  list->ChannelsMerge();
  ImGui::SetCursorScreenPos({top.x, card.max.y});
  ImGui::Dummy({width, 0.0f});
}

void InstallerApp::draw_install_options(FontRegistry& fonts) {
  label(fonts, "Install Location (per-user, no admin rights required):", proportional(12.0f),
        kMutedText);
  space(4.0f);
  label(fonts, install_dir_, mono(12.5f), kAccent);
  space(12.0f);
  checkbox("Add Start Menu shortcut", options_.start_menu);
  checkbox("Add Desktop shortcut", options_.desktop);
  checkbox("Start minimized in system tray when Windows boots", options_.autostart_minimized);
  checkbox("Launch Corvane immediately after install", options_.launch_after_install);
  space(10.0f);
  label(fonts,
        "Note: Starts safely in Simulation (read-only) mode; zero hardware writes until you "
        "enable Live Hardware Control.",
        proportional(11.0f), kMutedText);
}

void InstallerApp::draw_uninstall_warning(FontRegistry& fonts) {
  label(fonts,
        "This will stop any running Corvane daemon, restore safe stock hardware defaults, "
        "remove shortcuts, and unregister Windows startup.",
        proportional(13.0f), kPrimaryText);
  space(10.0f);
  checkbox("Also delete saved logs and watchdog snapshots in install folder", delete_data_);
}

void InstallerApp::draw_result_or_buttons(WindowContext& window, const Painter& painter,
                                          float width) {
  FontRegistry& fonts = window.fonts();
  if (!status_) {
    const Vec2 row = to_vec2(ImGui::GetCursorScreenPos());
    if (accent_button(painter, uninstall_ ? "UNINSTALL CORVANE" : "INSTALL CORVANE",
                      {170.0f, 34.0f})) {
      act();
      window.request_repaint();
    }
    const float cancel_width =
        std::max(90.0f, ImGui::CalcTextSize("Cancel").x + 2.0f * ImGui::GetStyle().FramePadding.x);
    ImGui::SameLine();
    ImGui::SetCursorScreenPos({row.x + width - cancel_width, row.y});
    if (plain_button("Cancel", {cancel_width, 34.0f})) window.commands().close();
  } else if (status_->ok()) {
    label(fonts, status_->value(), proportional(12.5f), kSuccessText);
    space(10.0f);
    if (accent_button(painter, "CLOSE", {120.0f, 32.0f})) window.commands().close();
  } else {
    label(fonts, format("Error: {}", status_->error()), proportional(12.0f), kErrorText);
    space(10.0f);
    if (plain_button("RETRY", {0.0f, 0.0f})) {
      status_.reset();
      window.request_repaint();
    }
  }
}

bool InstallerApp::accent_button(const Painter& painter, const char* text, Vec2 min_size) {
  const Vec2 text_size = painter.text_size(text, kButtonText);
  const Vec2 size{std::max(min_size.x, text_size.x + 24.0f),
                  std::max(min_size.y, text_size.y + 10.0f)};
  const Vec2 pos = to_vec2(ImGui::GetCursorScreenPos());
  const bool pressed = ImGui::InvisibleButton(text, {size.x, size.y});
  note_control(text);
  Rgba fill = kAccent;
  if (ImGui::IsItemActive()) {
    fill = shade(kAccent, 0.85f);
  } else if (ImGui::IsItemHovered()) {
    fill = shade(kAccent, 1.1f);
  }
  const Rect rect = Rect::from_min_size(pos, size);
  painter.rect_filled(rect, CornerRadii::all(2.0f), fill);
  painter.text(rect.center(), Anchor::Center, text, kButtonText, kTextOnAccent);
  return pressed;
}

bool InstallerApp::plain_button(const char* text, Vec2 min_size) {
  const ImVec2 natural = ImGui::CalcTextSize(text);
  const ImVec2 padding = ImGui::GetStyle().FramePadding;
  const ImVec2 size{std::max(min_size.x, natural.x + 2.0f * padding.x),
                    std::max(min_size.y, natural.y + 2.0f * padding.y)};
  const bool pressed = ImGui::Button(text, size);
  note_control(text);
  return pressed;
}

void InstallerApp::checkbox(const char* text, bool& value) {
  ImGui::Checkbox(text, &value);
  note_control(text);
}

void InstallerApp::note_control(const char* text) {
  controls_.push_back({text, {to_vec2(ImGui::GetItemRectMin()), to_vec2(ImGui::GetItemRectMax())}});
}

void InstallerApp::act() {
  if (uninstall_) {
    UninstallOutcome outcome = run_uninstall(system_, delete_data_);
    if (outcome.cleanup) cleanup_at_exit_ = outcome.cleanup;
    status_ = Result<std::string>(std::move(outcome.text));
  } else {
    status_ = run_install(system_, install_dir_, options_);
  }
}

}  // namespace corvane::setup
