#pragma once
// opengl32.dll, loaded at run time from System32 and looked up by name, never imported:
// it is no KnownDLL, so an import would be searched for beside the executable first,
// where anyone who can write to the install folder (or Downloads, for the installer)
// could plant one. Loading it here first also hands Dear ImGui's own OpenGL loader this
// same module, since a library already loaded is found by name.

#include <windows.h>

#include <GL/gl.h>

#include <cstdint>
#include <string>

namespace corvane::win32 {

struct OpenGlLibrary {
  HMODULE module = nullptr;
  std::string error;  // why it is not usable; empty when it is

  decltype(&::wglCreateContext) create_context = nullptr;
  decltype(&::wglDeleteContext) delete_context = nullptr;
  decltype(&::wglMakeCurrent) make_current = nullptr;
  decltype(&::wglGetCurrentContext) get_current_context = nullptr;
  decltype(&::wglGetProcAddress) get_proc_address = nullptr;

  decltype(&::glGetString) get_string = nullptr;
  decltype(&::glViewport) viewport = nullptr;
  decltype(&::glClearColor) clear_color = nullptr;
  decltype(&::glClear) clear = nullptr;
  decltype(&::glEnable) enable = nullptr;
  decltype(&::glDisable) disable = nullptr;
  decltype(&::glIsEnabled) is_enabled = nullptr;
  decltype(&::glScissor) scissor = nullptr;
  decltype(&::glGetIntegerv) get_integerv = nullptr;
  decltype(&::glPixelStorei) pixel_storei = nullptr;
  decltype(&::glReadBuffer) read_buffer = nullptr;
  decltype(&::glReadPixels) read_pixels = nullptr;
  decltype(&::glGenTextures) gen_textures = nullptr;
  decltype(&::glDeleteTextures) delete_textures = nullptr;
  decltype(&::glBindTexture) bind_texture = nullptr;
  decltype(&::glTexParameteri) tex_parameteri = nullptr;
  decltype(&::glTexImage2D) tex_image_2d = nullptr;
  decltype(&::glTexSubImage2D) tex_sub_image_2d = nullptr;

  bool usable() const { return error.empty(); }
  // An OpenGL entry point of the current context: wglGetProcAddress for what the driver
  // adds, the library's own export for what opengl32.dll holds itself.
  void* proc(const char* name) const;
};

// The process's one copy, loaded on first use and kept for the life of the process.
const OpenGlLibrary& opengl_library();

}  // namespace corvane::win32
