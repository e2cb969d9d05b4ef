#pragma once
// The window's OpenGL context (WGL). Dear ImGui's OpenGL 3 renderer needs OpenGL 3.0.

#include <windows.h>

#include <memory>

#include "core/result.h"
#include "platform/win32/unique_handle.h"

namespace corvane::win32 {

// The context is deleted through the run-time loaded opengl32.dll (opengl_library.h).
struct GlContextTraits {
  using Handle = HGLRC;
  static bool valid(HGLRC h) { return h != nullptr; }
  static void close(HGLRC h);
};
using UniqueGlContext = UniqueResource<GlContextTraits>;

class WglContext {
 public:
  // Sets a double-buffered RGBA pixel format on the window (which must own its device
  // context, CS_OWNDC) and makes a context current on this thread.
  static Result<std::unique_ptr<WglContext>> create(HWND window);
  ~WglContext();
  WglContext(const WglContext&) = delete;
  WglContext& operator=(const WglContext&) = delete;

  void swap_buffers() const { SwapBuffers(dc_); }
  HDC dc() const { return dc_; }

 private:
  WglContext(HWND window, HDC dc) : window_(window), dc_(dc) {}
  HWND window_;
  HDC dc_;
  UniqueGlContext context_;
};

}  // namespace corvane::win32
