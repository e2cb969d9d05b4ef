#pragma once
// The kept image of the window's leading draw lists (see ui/backdrop_cache.h): an
// off-screen colour buffer of the window's size, in the same 8-bit RGBA the window draws
// into, rendered into like the window and copied onto it pixel for pixel.
//
// Needs the window's OpenGL context current for its whole life. Where the OpenGL
// functions for off-screen buffers are missing, ready() is false and the window renders
// every list itself.

#include <windows.h>

#include <GL/gl.h>
#include <GL/glext.h>

namespace corvane::win32 {

class BackdropImage {
 public:
  BackdropImage();
  ~BackdropImage();
  BackdropImage(const BackdropImage&) = delete;
  BackdropImage& operator=(const BackdropImage&) = delete;

  // Sizes the image to the window's client area; false when it cannot be made. `resized`
  // tells that the image's earlier content is gone.
  bool prepare(int width, int height, bool& resized);
  // Later drawing (clear and draw calls) goes into the image until render_to_window().
  void render_to_image();
  void render_to_window();
  // Copies the whole image onto the window's back buffer.
  void copy_to_window();

 private:
  PFNGLGENFRAMEBUFFERSPROC gen_framebuffers_ = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC delete_framebuffers_ = nullptr;
  PFNGLBINDFRAMEBUFFERPROC bind_framebuffer_ = nullptr;
  PFNGLFRAMEBUFFERTEXTURE2DPROC framebuffer_texture_ = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC check_framebuffer_status_ = nullptr;
  PFNGLBLITFRAMEBUFFERPROC blit_framebuffer_ = nullptr;
  GLuint framebuffer_ = 0;
  GLuint texture_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool failed_ = false;
};

}  // namespace corvane::win32
