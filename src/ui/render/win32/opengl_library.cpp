/*
 * Loads opengl32.dll once per process from the system folder and fills an OpenGlLibrary with the
 * WGL and OpenGL entry points the window needs, each looked up by name. Every lookup is tried even
 * after one fails, and only the first missing name goes into `error`, which is what usable()
 * tests. proc() then resolves further entry points of the current context, falling back to the
 * module's own exports.
 */
#include "ui/render/win32/opengl_library.h"

#include "core/text_format.h"
#include "platform/win32/win32_error.h"

namespace corvane::win32 {
namespace {

// Sets `out` to the named export, or to null; of several missing names only the first is kept,
// e.g. "glScissor" when both it and "glReadPixels" are absent.
template <class Fn>
void look_up(const OpenGlLibrary& gl, const char* name, Fn& out, std::string& missing) {
  // GetProcAddress yields a generic FARPROC, so the result passes through void* to reach the exact
  // function pointer type.
  out = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(gl.module, name)));
  if (!out && missing.empty()) missing = name;
}

OpenGlLibrary load_opengl() {
  OpenGlLibrary gl;
  gl.module = LoadLibraryExW(L"opengl32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!gl.module) {
    gl.error =
        format("opengl32.dll could not be loaded from the system folder: {}", last_error_text());
    // The library returned here has every pointer null and a non-empty error, so usable() is
    // false.
    return gl;
  }
  std::string missing;
  look_up(gl, "wglCreateContext", gl.create_context, missing);
  look_up(gl, "wglDeleteContext", gl.delete_context, missing);
  look_up(gl, "wglMakeCurrent", gl.make_current, missing);
  look_up(gl, "wglGetCurrentContext", gl.get_current_context, missing);
  look_up(gl, "wglGetProcAddress", gl.get_proc_address, missing);
  look_up(gl, "glGetString", gl.get_string, missing);
  look_up(gl, "glViewport", gl.viewport, missing);
  look_up(gl, "glClearColor", gl.clear_color, missing);
  look_up(gl, "glClear", gl.clear, missing);
  look_up(gl, "glEnable", gl.enable, missing);
  look_up(gl, "glDisable", gl.disable, missing);
  look_up(gl, "glIsEnabled", gl.is_enabled, missing);
  look_up(gl, "glScissor", gl.scissor, missing);
  look_up(gl, "glGetIntegerv", gl.get_integerv, missing);
  look_up(gl, "glPixelStorei", gl.pixel_storei, missing);
  look_up(gl, "glReadBuffer", gl.read_buffer, missing);
  look_up(gl, "glReadPixels", gl.read_pixels, missing);
  look_up(gl, "glGenTextures", gl.gen_textures, missing);
  look_up(gl, "glDeleteTextures", gl.delete_textures, missing);
  look_up(gl, "glBindTexture", gl.bind_texture, missing);
  look_up(gl, "glTexParameteri", gl.tex_parameteri, missing);
  look_up(gl, "glTexImage2D", gl.tex_image_2d, missing);
  look_up(gl, "glTexSubImage2D", gl.tex_sub_image_2d, missing);
  if (!missing.empty()) gl.error = format("opengl32.dll lacks {}", missing);
  return gl;
}

}  // namespace

void* OpenGlLibrary::proc(const char* name) const {
  if (!module) return nullptr;
  void* address = get_proc_address ? reinterpret_cast<void*>(get_proc_address(name)) : nullptr;
  // Some drivers answer 1, 2, 3 or -1 for "not found".
  const auto value = reinterpret_cast<std::intptr_t>(address);
  // Zero falls in this range too, so a null answer, or no wglGetProcAddress at all, also tries the
  // module's own export.
  if (value >= -1 && value <= 3) address = reinterpret_cast<void*>(GetProcAddress(module, name));
  return address;
}

const OpenGlLibrary& opengl_library() {
  // Built on the first call, with the initialization run once even when several threads call at
  // the same time; the module is never freed.
  static const OpenGlLibrary library = load_opengl();
  return library;
}

}  // namespace corvane::win32
