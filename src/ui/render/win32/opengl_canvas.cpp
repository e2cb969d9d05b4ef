/*
 * Carries out the canvas steps on the current OpenGL context: clears and renders go to the
 * window's back buffer through the ImGui OpenGL 3 backend, and kept images go to whatever image()
 * returns for each KeptImage. start_frame() must run first each frame: clear() and read_back() use
 * the size it records.
 */
#include "ui/render/win32/opengl_canvas.h"

#include <windows.h>

#include <imgui_impl_opengl3.h>

#include "ui/render/win32/back_buffer_capture.h"
#include "ui/render/win32/opengl_library.h"

namespace corvane::win32 {

void OpenGlCanvas::start_frame(int width, int height) {
  width_ = width;
  height_ = height;
  const OpenGlLibrary& gl = opengl_library();
  gl.viewport(0, 0, width, height);
  const auto& c = clear_color_;
  // Colour channels are multiplied by alpha: (1, 0.5, 0, 0.5) clears to (0.5, 0.25, 0, 0.5).
  gl.clear_color(c[0] * c[3], c[1] * c[3], c[2] * c[3], c[3]);
}

bool OpenGlCanvas::prepare_image(KeptImage which, int width, int height, bool& resized) {
  return image(which).prepare(width, height, resized);
}

void OpenGlCanvas::clear(const PixelRect& rect) {
  const OpenGlLibrary& gl = opengl_library();
  if (rect == PixelRect{0, 0, width_, height_}) {
    gl.clear(GL_COLOR_BUFFER_BIT);
    return;
  }
  gl.enable(GL_SCISSOR_TEST);
  // glScissor takes the bottom row, hence `height_` - y1.
  gl.scissor(rect.x0, height_ - rect.y1, rect.x1 - rect.x0, rect.y1 - rect.y0);
  gl.clear(GL_COLOR_BUFFER_BIT);
  // The scissor test is left off afterwards, whatever it was before.
  gl.disable(GL_SCISSOR_TEST);
}

void OpenGlCanvas::render(ImDrawData& lists) { ImGui_ImplOpenGL3_RenderDrawData(&lists); }

void OpenGlCanvas::copy_to_window(KeptImage which, const PixelRect& rect) {
  image(which).copy_to_window(rect);
}

void OpenGlCanvas::keep(KeptImage which, const PixelRect& rect) {
  image(which).copy_from_window(rect);
}

void OpenGlCanvas::read_back() { read_back_ = capture_back_buffer(width_, height_); }

}  // namespace corvane::win32
