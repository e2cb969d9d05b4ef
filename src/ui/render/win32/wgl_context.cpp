/*
 * Creates the window's WGL context: a pixel format is set on the window's device context, a
 * context is made current on the calling thread, and its version string is checked for OpenGL 3 or
 * later. The destructor deletes the context before it releases the device context.
 */
#include "ui/render/win32/wgl_context.h"

#include <string>

#include "core/text_format.h"
#include "platform/win32/win32_error.h"
#include "ui/render/win32/opengl_library.h"

namespace corvane::win32 {

void GlContextTraits::close(HGLRC h) {
  const OpenGlLibrary& gl = opengl_library();
  // The current context is per thread, so this unbinds only when the context being deleted is
  // current on the calling thread.
  if (gl.get_current_context() == h) gl.make_current(nullptr, nullptr);
  gl.delete_context(h);
}

Result<std::unique_ptr<WglContext>> WglContext::create(HWND window) {
  const OpenGlLibrary& gl = opengl_library();
  if (!gl.usable()) return make_error(gl.error);
  HDC dc = GetDC(window);
  if (dc == nullptr) return make_error(format("GetDC failed: {}", last_error_text()));
  // Owned from here on, so each error return below deletes any context already made and releases
  // the device context through the destructor.
  std::unique_ptr<WglContext> context(new WglContext(window, dc));

  PIXELFORMATDESCRIPTOR wanted{};
  wanted.nSize = sizeof wanted;
  wanted.nVersion = 1;
  wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  wanted.iPixelType = PFD_TYPE_RGBA;
  wanted.cColorBits = 32;
  wanted.cAlphaBits = 8;
  wanted.iLayerType = PFD_MAIN_PLANE;
  // Returns the index of the closest format the device offers, which can differ from `wanted`;
  // zero means none.
  const int format_index = ChoosePixelFormat(dc, &wanted);
  if (format_index == 0) {
    return make_error(format("no OpenGL pixel format for the window: {}", last_error_text()));
  }
  if (!SetPixelFormat(dc, format_index, &wanted)) {
    return make_error(format("SetPixelFormat failed: {}", last_error_text()));
  }
  context->context_.reset(gl.create_context(dc));
  if (!context->context_) {
    return make_error(format("wglCreateContext failed: {}", last_error_text()));
  }
  if (!gl.make_current(dc, context->context_.get())) {
    return make_error(format("wglMakeCurrent failed: {}", last_error_text()));
  }
  const char* version = reinterpret_cast<const char*>(gl.get_string(GL_VERSION));
  const std::string text = version ? version : "";
  // The string must start with a digit from 3 to 9 followed by a dot: "4.6.0" passes, while "2.1"
  // and an empty string fail.
  if (text.empty() || text[0] < '3' || text[0] > '9' || (text.size() > 1 && text[1] != '.')) {
    return make_error(
        format("OpenGL 3.0 or later is needed to draw the window; this system offers "
               "OpenGL {}",
               text.empty() ? std::string("(unknown)") : text));
  }
  return context;
}

WglContext::~WglContext() {
  // The context goes first, while the device context it was made for is still held.
  context_.reset();  // makes nothing current first
  ReleaseDC(window_, dc_);
}

}  // namespace corvane::win32
