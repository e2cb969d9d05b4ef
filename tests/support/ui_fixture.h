#pragma once
// A headless window for the widget and chrome tests: the harness's Dear ImGui context
// with keyboard navigation, the theme applied from `config`, a host window without
// padding that the drawn code lives in, the frame's look and accessibility tree and a
// recorder of everything painted.

#include <functional>

#include <imgui.h>

#include "config/app_config.h"
#include "support/imgui_harness.h"
#include "ui/geometry.h"
#include "ui/theme/theme_apply.h"
#include "ui/access/accessibility_tree.h"
#include "ui/paint/painter.h"
#include "ui/widgets/ui_context.h"

namespace corvane::test {

class UiFixture {
 public:
  explicit UiFixture(float width = 1180.0f, float height = 740.0f);

  // One frame: `body` runs inside a host window covering `host` (the whole display when
  // not set), padding `padding`.
  void frame(const std::function<void()>& body);
  // Frames until all queued input was replayed.
  void settle(const std::function<void()>& body);

  // Queued input, in points (the harness runs at one pixel per point).
  void click(Vec2 p) { harness.click(p.x, p.y); }
  void move(Vec2 p) { harness.move_mouse(p.x, p.y); }
  void tap(std::uint16_t key) { harness.tap(key); }

  // Painted shapes of the last frame.
  std::vector<const PaintOp*> rect_fills_of(Rgba colour) const;
  std::vector<const PaintOp*> rect_strokes_of(Rgba colour) const;
  std::vector<const PaintOp*> texts() const { return recorder.of_kind(PaintOp::Kind::Text); }
  const PaintOp* text(std::string_view s) const { return recorder.find_text(s); }

  ImGuiHarness harness;
  AppConfig config;
  AccessTree access;
  PaintRecorder recorder;
  ThemeCache theme;
  Look look;  // rebuilt from `config` at the start of every frame
  UiContext ui;
  std::optional<Rect> host;
  Vec2 padding{0.0f, 0.0f};
};

}  // namespace corvane::test
