/*
 * Keeps an off-screen framebuffer with one colour texture attached, sized by prepare(), and copies
 * rectangles between it and the window's default framebuffer (name 0). The framebuffer entry
 * points are looked up once at construction, and any missing one sets `failed_`, which makes
 * prepare() refuse. Rectangles come with rows from the top and are flipped to OpenGL's bottom-up
 * rows using `height_`, so the window is taken to be as high as the image. A whole-image copy is
 * one blit; a partial copy from the window goes through a CPU buffer. Each copy puts back the
 * bindings and state it changes.
 */
#include "ui/render/win32/offscreen_image.h"

#include "ui/render/win32/opengl_library.h"

namespace corvane::win32 {
namespace {

template <typename Fn>
Fn gl_function(const char* name) {
  return reinterpret_cast<Fn>(opengl_library().proc(name));
}

}  // namespace

OffscreenImage::OffscreenImage()
    : gen_framebuffers_(gl_function<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers")),
      delete_framebuffers_(gl_function<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers")),
      bind_framebuffer_(gl_function<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer")),
      framebuffer_texture_(gl_function<PFNGLFRAMEBUFFERTEXTURE2DPROC>("glFramebufferTexture2D")),
      check_framebuffer_status_(
          gl_function<PFNGLCHECKFRAMEBUFFERSTATUSPROC>("glCheckFramebufferStatus")),
      blit_framebuffer_(gl_function<PFNGLBLITFRAMEBUFFERPROC>("glBlitFramebuffer")) {
  // With `failed_` set, no framebuffer or texture name is ever generated, so the destructor
  // deletes nothing.
  failed_ = !gen_framebuffers_ || !delete_framebuffers_ || !bind_framebuffer_ ||
            !framebuffer_texture_ || !check_framebuffer_status_ || !blit_framebuffer_;
}

OffscreenImage::~OffscreenImage() {
  const OpenGlLibrary& gl = opengl_library();
  if (framebuffer_ != 0) delete_framebuffers_(1, &framebuffer_);
  if (texture_ != 0) gl.delete_textures(1, &texture_);
}

bool OffscreenImage::prepare(int width, int height, bool& resized) {
  const OpenGlLibrary& gl = opengl_library();
  resized = false;
  if (failed_ || width <= 0 || height <= 0) return false;
  // Same size: the content stays and `resized` stays false.
  if (width == width_ && height == height_) return true;
  // The names are made once and kept; a new size only reallocates the texture's storage.
  if (framebuffer_ == 0) gen_framebuffers_(1, &framebuffer_);
  if (texture_ == 0) gl.gen_textures(1, &texture_);
  GLint last_texture = 0;
  // Saved and put back after the upload, so the caller's texture binding is unchanged.
  gl.get_integerv(GL_TEXTURE_BINDING_2D, &last_texture);
  gl.bind_texture(GL_TEXTURE_2D, texture_);
  gl.tex_parameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl.tex_parameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // The window's own layout (BGRA): the copy onto it is then a plain copy of memory
  // under a software renderer.
  gl.tex_image_2d(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  gl.bind_texture(GL_TEXTURE_2D, static_cast<GLuint>(last_texture));
  bind_framebuffer_(GL_FRAMEBUFFER, framebuffer_);
  framebuffer_texture_(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  const bool complete = check_framebuffer_status_(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  bind_framebuffer_(GL_FRAMEBUFFER, 0);
  // An incomplete framebuffer marks the image failed for good: later prepare() calls return false
  // without trying again.
  if (!complete) {
    failed_ = true;
    return false;
  }
  width_ = width;
  height_ = height;
  // The new storage holds no defined pixels until something is copied into it.
  resized = true;
  return true;
}

void OffscreenImage::copy_to_window(const PixelRect& rect) { blit(framebuffer_, 0, rect); }

void OffscreenImage::copy_from_window(const PixelRect& rect) {
  const OpenGlLibrary& gl = opengl_library();
  // Clipped to the image; a rectangle wholly outside it copies nothing.
  const PixelRect r = rect.intersect({0, 0, width_, height_});
  if (r.empty()) return;
  // The whole image goes in one blit; any smaller part is read to the CPU and uploaded.
  if (r == PixelRect{0, 0, width_, height_}) {
    blit(0, framebuffer_, r);
    return;
  }
  // Plain copies of memory under a software renderer.
  const int w = r.x1 - r.x0;
  const int h = r.y1 - r.y0;
  buffer_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  GLint read_binding = 0;
  GLint last_texture = 0;
  GLint pack_alignment = 0;
  GLint unpack_alignment = 0;
  gl.get_integerv(GL_READ_FRAMEBUFFER_BINDING, &read_binding);
  gl.get_integerv(GL_TEXTURE_BINDING_2D, &last_texture);
  gl.get_integerv(GL_PACK_ALIGNMENT, &pack_alignment);
  gl.get_integerv(GL_UNPACK_ALIGNMENT, &unpack_alignment);
  // With 4-byte pixels, an alignment of 4 gives rows without padding; the caller's pack and unpack
  // alignments are put back below.
  gl.pixel_storei(GL_PACK_ALIGNMENT, 4);
  gl.pixel_storei(GL_UNPACK_ALIGNMENT, 4);
  // Reads from the window whatever read framebuffer the caller had bound.
  bind_framebuffer_(GL_READ_FRAMEBUFFER, 0);
  // Row flip: a rectangle with y1 = 30 in an image 100 rows high starts at OpenGL row 70.
  gl.read_pixels(r.x0, height_ - r.y1, w, h, GL_BGRA, GL_UNSIGNED_BYTE, buffer_.data());
  gl.bind_texture(GL_TEXTURE_2D, texture_);
  // The same offsets as the read, so each pixel lands where it sat on the window.
  gl.tex_sub_image_2d(GL_TEXTURE_2D, 0, r.x0, height_ - r.y1, w, h, GL_BGRA, GL_UNSIGNED_BYTE,
                      buffer_.data());
  gl.bind_texture(GL_TEXTURE_2D, static_cast<GLuint>(last_texture));
  gl.pixel_storei(GL_PACK_ALIGNMENT, pack_alignment);
  gl.pixel_storei(GL_UNPACK_ALIGNMENT, unpack_alignment);
  bind_framebuffer_(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_binding));
}

void OffscreenImage::blit(GLuint source, GLuint target, const PixelRect& rect) {
  const OpenGlLibrary& gl = opengl_library();
  const PixelRect r = rect.intersect({0, 0, width_, height_});
  if (r.empty()) return;
  // A copy is cut by the scissor test like drawing is; the caller's bindings stay.
  const GLboolean scissor = gl.is_enabled(GL_SCISSOR_TEST);
  GLint read_binding = 0;
  GLint draw_binding = 0;
  gl.get_integerv(GL_READ_FRAMEBUFFER_BINDING, &read_binding);
  gl.get_integerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_binding);
  gl.disable(GL_SCISSOR_TEST);
  bind_framebuffer_(GL_READ_FRAMEBUFFER, source);
  bind_framebuffer_(GL_DRAW_FRAMEBUFFER, target);
  // Source and destination boxes are the same, so pixels keep their place with no scaling.
  blit_framebuffer_(r.x0, height_ - r.y1, r.x1, height_ - r.y0, r.x0, height_ - r.y1, r.x1,
                    height_ - r.y0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  bind_framebuffer_(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_binding));
  bind_framebuffer_(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_binding));
  if (scissor) gl.enable(GL_SCISSOR_TEST);
}

}  // namespace corvane::win32
