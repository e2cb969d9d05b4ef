/*
 * Drives one full application frame off-screen. The constructor wires the fonts, window context,
 * input replay and frame runner, then creates a private Dear ImGui context. Each frame() applies
 * the theme, resets the accessibility tree and draws every window panel over the current config
 * and status. The page-scroll queries read the ImGui window that the last frame drew.
 */
#include "support/headless_window.h"

#include <imgui_internal.h>

#include <optional>
#include <string_view>

#include "app/window_panels.h"
#include "startup/autostart.h"
#include "support/full_snapshot.h"
#include "ui/chrome/panels.h"
#include "ui/theme/look.h"
#include "ui/widgets/ui_context.h"

namespace corvane::test {
namespace {

// Returns the first active window whose name contains the scroll area's text, or null when the
// last frame did not draw it.
ImGuiWindow* page_scroll_window() {
  for (ImGuiWindow* w : GImGui->Windows) {
    if (w->Active &&
        std::string_view(w->Name).find("corvane_central_scroll") != std::string_view::npos)
      return w;
  }
  return nullptr;
}

}  // namespace

// Height comes before width. Member order matters here: `context_` uses `fonts_`, and `runner_`
// uses `context_` and `input_`, all declared before it.
HeadlessWindow::HeadlessWindow(float height, float width)
    : width_(width),
      height_(height),
      context_(fonts_),
      runner_(context_, input_),
      status_(full_snapshot()) {
  imgui_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(imgui_);
  configure_imgui_io(ImGui::GetIO());
  ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
}

HeadlessWindow::~HeadlessWindow() { ImGui::DestroyContext(imgui_); }

ImDrawData* HeadlessWindow::frame(Page page) {
  // A scale of 1 means device pixels equal points here.
  runner_.prepare(1.0f);
  FrameInput input;
  input.framebuffer_width = width_;
  input.framebuffer_height = height_;
  const FrameResult result = runner_.run(input, [&](WindowContext& window) {
    apply_theme(theme_, config_, false, &window);
    // The tree restarts each frame, so access() describes only the last one.
    access_.begin_frame();
    const Look look = make_look(config_, theme_.style);
    const UiContext ui{&window, &access_, nullptr, &look};
    FrameContext frame{config_,
                       status_,
                       {},
                       page,
                       notice ? std::optional<std::string_view>(*notice) : std::nullopt,
                       AutostartStatus{AutostartStatus::Disabled{}},
                       view_state_,
                       is_compact(ImGui::GetIO().DisplaySize.x)};
    draw_window_panels(ui, frame);
    draw_window_outline(ui);
  });
  return result.draw_data;
}

// Each frame consumes at most part of the queue, so it loops until empty; `settle` extra frames
// let requests made during replay take effect.
void HeadlessWindow::frames_until_replayed(Page page, int settle) {
  while (input_.pending()) frame(page);
  for (int i = 0; i < settle; ++i) frame(page);
}

Rect HeadlessWindow::page_view() const {
  const ImGuiWindow* w = page_scroll_window();
  // An empty Rect when no scroll area was drawn.
  if (!w) return {};
  return {{w->InnerClipRect.Min.x, w->InnerClipRect.Min.y},
          {w->InnerClipRect.Max.x, w->InnerClipRect.Max.y}};
}

float HeadlessWindow::page_scroll() const {
  const ImGuiWindow* w = page_scroll_window();
  return w ? w->Scroll.y : 0.0f;
}

void HeadlessWindow::scroll_page(float y) {
  // No-op when the scroll area was absent in the last frame.
  if (ImGuiWindow* w = page_scroll_window()) ImGui::SetScrollY(w, y);
}

}  // namespace corvane::test
