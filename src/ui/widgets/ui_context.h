#pragma once
// What every widget and panel of the window draws with, besides Dear ImGui's current
// window (the layout cursor and the id stack): the window context (fonts, viewport
// commands and state), the frame's accessibility tree, an optional recorder of the
// shapes painted (tests) and the frame's look (palette, accessibility flags, hatch
// settings, widget style).

#include <optional>
#include <string>
#include <string_view>

#include "ui/geometry.h"
#include "ui/theme/look.h"
#include "ui/access/accessibility_tree.h"
#include "ui/paint/painter.h"
#include "ui/host/window_context.h"

namespace corvane {

struct UiContext {
  WindowContext* window = nullptr;
  AccessTree* access = nullptr;
  PaintRecorder* recorder = nullptr;
  const Look* frame_look = nullptr;  // none: the default configuration's look

  const Look& look() const { return frame_look ? *frame_look : default_look(); }

  FontRegistry* fonts() const { return window ? &window->fonts() : nullptr; }

  // Painters fade what they paint by Dear ImGui's current style alpha, so elements drawn
  // inside a disabled scope are greyed like the standard widgets.
  // Paints into the current Dear ImGui window, clipped to its clip rectangle.
  Painter painter() const;
  // Paints into the current window, clipped only to the window's whole rectangle (for
  // panel backgrounds that reach into the padding).
  Painter panel_painter() const;
  // Paints on top of every window.
  Painter foreground_painter() const;

  // Adds an accessibility node when a tree is being built (with the toolkit window it is
  // drawn in and whether a disabled scope holds it).
  void publish(AccessNode node) const;
  // Whether `bounds` lies outside the visible part of the scroll area it is drawn in (a
  // log row, a table row scrolled away): there, but not shown. What publish marks
  // offscreen, for a node whose bounds are known only after its children were drawn.
  bool scrolled_away(const Rect& bounds) const;

  // A value or text an assistive client set on the element `id` for this frame (taken
  // once). Widgets apply it where a key press would change their value.
  std::optional<double> take_requested_value(AccessId id) const;
  std::optional<std::string> take_requested_text(AccessId id) const;

  // The name of the platform's accessibility bridge while it serves the window ("UI
  // Automation" on Windows); none when no bridge is in place.
  std::optional<std::string_view> accessibility_bridge() const;
};

// Publishes a node (as UiContext::publish does) and makes it the parent of the nodes
// published in the scope's lifetime.
class PublishedScope {
 public:
  PublishedScope(const UiContext& ui, AccessNode node);
  ~PublishedScope();
  PublishedScope(const PublishedScope&) = delete;
  PublishedScope& operator=(const PublishedScope&) = delete;

 private:
  AccessTree* tree_ = nullptr;
};

}  // namespace corvane
