/*
 * Runs Dear ImGui frames on a private context through a FrameRunner. Input helpers queue events
 * that the runner replays, and per-frame window state comes from `next_` plus one-shot close and
 * screenshot flags. Each frame's result is stored in `last_`, which the draw-data inspectors read.
 */
#include "support/imgui_harness.h"

#include <algorithm>
#include <utility>

namespace corvane::test {

ImGuiHarness::ImGuiHarness(float width, float height, float native_pixels_per_point)
    : context_(fonts_), runner_(context_, input_) {
  init(width, height, native_pixels_per_point);
}

ImGuiHarness::ImGuiHarness(FontRegistry fonts, float width, float height,
                           float native_pixels_per_point)
    : fonts_(std::move(fonts)), context_(fonts_), runner_(context_, input_) {
  init(width, height, native_pixels_per_point);
}

void ImGuiHarness::init(float width, float height, float native_pixels_per_point) {
  imgui_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(imgui_);
  ImGuiIO& io = ImGui::GetIO();
  configure_imgui_io(io);
  // The window's renderer draws long meshes; so may the tests.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  next_.framebuffer_width = width;
  next_.framebuffer_height = height;
  native_pixels_per_point_ = native_pixels_per_point;
}

ImGuiHarness::~ImGuiHarness() { ImGui::DestroyContext(imgui_); }

const FrameResult& ImGuiHarness::frame(const DrawFn& draw) {
  // Made current on every frame, so a harness keeps working even if another context was made
  // current since it was built.
  ImGui::SetCurrentContext(imgui_);
  runner_.prepare(native_pixels_per_point_);  // no renderer: nothing to upload
  FrameInput input = next_;
  input.delta_seconds = delta_seconds;
  // std::exchange hands over the request and clears it, so only one frame sees it.
  input.close_requested = std::exchange(close_once_, false);
  input.screenshot = std::exchange(screenshot_, std::nullopt);
  // The result stays in `last_`; the inspectors below read it until the next frame replaces it.
  last_ = runner_.run(std::move(input), draw);
  return last_;
}

const FrameResult& ImGuiHarness::frame(WindowApp& app) {
  return frame([&](WindowContext& window) { app.frame(window); });
}

void ImGuiHarness::frames(int count, const DrawFn& draw) {
  for (int i = 0; i < count; ++i) frame(draw);
}

int ImGuiHarness::settle(const DrawFn& draw, int limit) {
  int ran = 0;
  // A do-while, so at least one frame runs; it then continues while the runner asks for another
  // frame now, up to `limit`.
  do {
    frame(draw);
    ++ran;
  } while (last_.another_frame_now && ran < limit);
  return ran;
}

void ImGuiHarness::move_mouse(float x, float y) { input_.push(InputEvent::mouse_move(x, y)); }
void ImGuiHarness::press(MouseButton button) {
  input_.push(InputEvent::mouse_button(button, true));
}
void ImGuiHarness::release(MouseButton button) {
  input_.push(InputEvent::mouse_button(button, false));
}
// Queues three events at once; the press and release land at the moved-to position.
void ImGuiHarness::click(float x, float y, MouseButton button) {
  move_mouse(x, y);
  press(button);
  release(button);
}
void ImGuiHarness::key(std::uint16_t virtual_key, bool down) {
  input_.push(InputEvent::key_event(virtual_key, down));
}
void ImGuiHarness::tap(std::uint16_t virtual_key) {
  key(virtual_key, true);
  key(virtual_key, false);
}
void ImGuiHarness::type(std::string_view ascii) {
  // Each byte becomes one character event, without any UTF-8 decoding.
  for (char c : ascii) input_.push(InputEvent::character(static_cast<char16_t>(c)));
}
// Vertical wheel only; the horizontal amount is 0.
void ImGuiHarness::wheel(float notches) { input_.push(InputEvent::wheel(0.0f, notches)); }

// Dereferences without checking, so at least one frame must have run first.
const ImDrawData& ImGuiHarness::draw_data() const { return *last_.draw_data; }

std::vector<ImDrawVert> ImGuiHarness::vertices() const {
  std::vector<ImDrawVert> out;
  // Empty when no frame has produced draw data.
  if (!last_.draw_data) return out;
  for (int i = 0; i < last_.draw_data->CmdListsCount; ++i) {
    const ImDrawList* list = last_.draw_data->CmdLists[i];
    out.insert(out.end(), list->VtxBuffer.begin(), list->VtxBuffer.end());
  }
  return out;
}

std::size_t ImGuiHarness::count_vertices_with_color(ImU32 color) const {
  const std::vector<ImDrawVert> all = vertices();
  return static_cast<std::size_t>(
      std::count_if(all.begin(), all.end(), [&](const ImDrawVert& v) { return v.col == color; }));
}

std::optional<Bounds> ImGuiHarness::bounds_of_color(ImU32 color) const {
  std::optional<Bounds> box;
  for (const ImDrawVert& v : vertices()) {
    if (v.col != color) continue;
    if (!box) {
      // The first match seeds the box. For example, vertices at (10,5) and (4,8) give min (4,5)
      // and max (10,8).
      box = Bounds{v.pos.x, v.pos.y, v.pos.x, v.pos.y};
    } else {
      box->min_x = std::min(box->min_x, v.pos.x);
      box->min_y = std::min(box->min_y, v.pos.y);
      box->max_x = std::max(box->max_x, v.pos.x);
      box->max_y = std::max(box->max_y, v.pos.y);
    }
  }
  return box;
}

}  // namespace corvane::test
