#pragma once
// An image the window keeps between frames (its backdrop and its last frame, see
// ui/render/frame_plan.h): an off-screen colour buffer of the window's size, in
// the same 8-bit RGBA the window draws into, copied from the window's back buffer and back
// onto it pixel for pixel.
//
// Nothing is rendered into the image itself. A software renderer may rasterise an
// off-screen buffer a little differently from the window (its rows run the other way), and
// the window must show exactly the pixels of a frame rendered on it in full; copies are
// exact.
//
// Needs the window's OpenGL context current for its whole life. Where the OpenGL
// functions for off-screen buffers are missing, ready() is false and the window renders
// every list itself.

#include <windows.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <vector>

#include "ui/render/frame_damage.h"

namespace corvane::win32 {

class OffscreenImage {
 public:
  OffscreenImage();
  ~OffscreenImage();
  OffscreenImage(const OffscreenImage&) = delete;
  OffscreenImage& operator=(const OffscreenImage&) = delete;

  // Sizes the image to the window's client area; false when it cannot be made. `resized`
  // tells that the image's earlier content is gone.
  bool prepare(int width, int height, bool& resized);
  // The pixels of `rect` (rows from the top) from the image onto the same pixels of the
  // window's back buffer, and the other way. A part of the window is read back and stored
  // rather than copied: a copy between the window and an image costs a software renderer a
  // pass over all its threads.
  void copy_to_window(const PixelRect& rect);
  void copy_from_window(const PixelRect& rect);

 private:
  void blit(GLuint source, GLuint target, const PixelRect& rect);

  PFNGLGENFRAMEBUFFERSPROC gen_framebuffers_ = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC delete_framebuffers_ = nullptr;
  PFNGLBINDFRAMEBUFFERPROC bind_framebuffer_ = nullptr;
  PFNGLFRAMEBUFFERTEXTURE2DPROC framebuffer_texture_ = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC check_framebuffer_status_ = nullptr;
  PFNGLBLITFRAMEBUFFERPROC blit_framebuffer_ = nullptr;
  std::vector<unsigned char> buffer_;
  GLuint framebuffer_ = 0;
  GLuint texture_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool failed_ = false;
};

}  // namespace corvane::win32
