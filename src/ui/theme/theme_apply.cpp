/*
 * Installs the theme into Dear ImGui's global style and the window's zoom, guarded by a
 * ThemeCache. apply_theme resolves the effective reduced-motion flag, then compares it, the
 * palette, the contrast flag and the raw UI scale against the cache. Only on a mismatch does it
 * build a ThemeStyle, replace the global ImGuiStyle with imgui_style_for's mapping, adjust the
 * zoom and record the inputs and the built style in the cache. A cache whose high_contrast is
 * still 2 is never current, so the first call always applies.
 */
#include "ui/theme/theme_apply.h"

namespace corvane {
namespace {

// Maps each 8-bit channel onto 0..1: 255 gives 1.0 and 128 gives about 0.502.
ImVec4 to_vec4(Rgba c) {
  return {static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f,
          static_cast<float>(c.b) / 255.0f, static_cast<float>(c.a) / 255.0f};
}

bool cache_is_current(const ThemeCache& cache, const AppConfig& config, bool reduced_motion) {
  return cache.high_contrast != 2 && cache.high_contrast == (config.a11y.high_contrast ? 1 : 0) &&
         cache.ui_scale == config.a11y.ui_scale && cache.reduced_motion == reduced_motion &&
         cache.palette == config.palette;
}

}  // namespace

ImGuiStyle imgui_style_for(const ThemeStyle& t) {
  // Sizes stay at their defaults except the ones set at the end. The stock colour set follows the
  // palette's darkness, then the listed slots are overwritten.
  ImGuiStyle s;  // stock sizes
  if (t.dark) {
    ImGui::StyleColorsDark(&s);
  } else {
    ImGui::StyleColorsLight(&s);
  }
  ImVec4* c = s.Colors;
  c[ImGuiCol_Text] = to_vec4(t.override_text);
  c[ImGuiCol_WindowBg] = to_vec4(t.window_fill);
  c[ImGuiCol_PopupBg] = to_vec4(t.window_fill);
  c[ImGuiCol_Border] = to_vec4(t.window_stroke.color);
  c[ImGuiCol_BorderShadow] = to_vec4(kTransparent);
  // Frames (check boxes, text fields, slider rails) are inactive widgets; text fields
  // push the extreme background themselves.
  c[ImGuiCol_FrameBg] = to_vec4(t.inactive.bg_fill);
  c[ImGuiCol_FrameBgHovered] = to_vec4(t.hovered.bg_fill);
  c[ImGuiCol_FrameBgActive] = to_vec4(t.active.bg_fill);
  c[ImGuiCol_Button] = to_vec4(t.inactive.bg_fill);
  c[ImGuiCol_ButtonHovered] = to_vec4(t.hovered.bg_fill);
  c[ImGuiCol_ButtonActive] = to_vec4(t.active.bg_fill);
  c[ImGuiCol_CheckMark] = to_vec4(t.inactive.fg_stroke.color);
  c[ImGuiCol_SliderGrab] = to_vec4(t.selection_stroke.color);
  c[ImGuiCol_SliderGrabActive] = to_vec4(t.active.bg_stroke.color);
  c[ImGuiCol_Header] = to_vec4(t.selection_fill);
  c[ImGuiCol_HeaderHovered] = to_vec4(t.hovered.bg_fill);
  c[ImGuiCol_HeaderActive] = to_vec4(t.active.bg_fill);
  c[ImGuiCol_Separator] = to_vec4(t.noninteractive.bg_stroke.color);
  c[ImGuiCol_TextSelectedBg] = to_vec4(t.selection_fill);
  c[ImGuiCol_TableRowBgAlt] = to_vec4(t.faint_bg);
  c[ImGuiCol_NavHighlight] = to_vec4(t.active.bg_stroke.color);

  s.WindowRounding = t.window_rounding;
  s.WindowBorderSize = t.window_stroke.width;
  s.PopupRounding = t.menu_rounding;
  s.PopupBorderSize = t.window_stroke.width;
  s.FrameRounding = t.inactive.corner_radius;
  s.GrabRounding = t.inactive.corner_radius;
  s.FrameBorderSize = t.inactive.bg_stroke.width;
  s.ItemSpacing = {t.item_spacing.x, t.item_spacing.y};
  s.FramePadding = {t.button_padding.x, t.button_padding.y};
  return s;
}

bool apply_theme(ThemeCache& cache, const AppConfig& config, bool os_reduced_motion,
                 WindowContext* window) {
  const bool reduced = effective_reduced_motion(config.a11y, os_reduced_motion);
  if (cache_is_current(cache, config, reduced)) return false;

  const ThemeStyle theme = build_theme_style(config.palette, config.a11y.high_contrast, reduced);
  // A whole-struct assignment, so any earlier per-field change to the global style is replaced
  // here.
  ImGui::GetStyle() = imgui_style_for(theme);

  const float zoom = zoom_for_scale(config.a11y.ui_scale);
  // The comparison uses the clamped zoom. With a null window the cache is still updated below, so
  // the zoom is not retried until some input changes.
  if (window && zoom != window->zoom()) window->set_zoom(zoom);

  cache.ui_scale = config.a11y.ui_scale;
  cache.high_contrast = config.a11y.high_contrast ? 1 : 0;
  cache.reduced_motion = reduced;
  cache.palette = config.palette;
  cache.style = theme;
  return true;
}

}  // namespace corvane
