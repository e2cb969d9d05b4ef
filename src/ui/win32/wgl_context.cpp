/*
 * Creates an OpenGL context through WGL on a window's device context, and refuses it unless the
 * driver reports OpenGL 3 or later. The returned object owns the context and releases the device
 * context it borrowed.
 */
#include "ui/win32/wgl_context.h"

#include <GL/gl.h>

#include <string>

#include "core/text_format.h"
#include "platform/win32/win32_error.h"

namespace corvane::win32 {

Result<std::unique_ptr<WglContext>> WglContext::create(HWND window) {
  HDC dc = GetDC(window);
  if (dc == nullptr) return make_error(format("GetDC failed: {}", last_error_text()));
  // Built before any check, so each early error return destroys it and releases the device
  // context.
  std::unique_ptr<WglContext> gl(new WglContext(window, dc));

  PIXELFORMATDESCRIPTOR wanted{};
  wanted.nSize = sizeof wanted;
  wanted.nVersion = 1;
  wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  wanted.iPixelType = PFD_TYPE_RGBA;
  wanted.cColorBits = 32;
  wanted.cAlphaBits = 8;
  wanted.iLayerType = PFD_MAIN_PLANE;
  const int format_index = ChoosePixelFormat(dc, &wanted);
  if (format_index == 0) {
    return make_error(format("no OpenGL pixel format for the window: {}", last_error_text()));
  }
  if (!SetPixelFormat(dc, format_index, &wanted)) {
    return make_error(format("SetPixelFormat failed: {}", last_error_text()));
  }
  gl->context_.reset(wglCreateContext(dc));
  if (!gl->context_) return make_error(format("wglCreateContext failed: {}", last_error_text()));
  if (!wglMakeCurrent(dc, gl->context_.get())) {
    return make_error(format("wglMakeCurrent failed: {}", last_error_text()));
  }
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const std::string text = version ? version : "";
  // Accepts only a version string whose first character is a digit from 3 to 9, followed by '.' or
  // by nothing. "4.6.0" passes; "2.1" fails, and so does an empty or null string.
  if (text.empty() || text[0] < '3' || text[0] > '9' || (text.size() > 1 && text[1] != '.')) {
    return make_error(
        format("OpenGL 3.0 or later is needed to draw the window; this system offers "
               "OpenGL {}",
               text.empty() ? std::string("(unknown)") : text));
  }
  return gl;
}

WglContext::~WglContext() {
  context_.reset();  // makes nothing current first
  // Pairs with the GetDC in create.
  ReleaseDC(window_, dc_);
}

}  // namespace corvane::win32
