/*
 * Rasterises Dear ImGui draw data in software. draw_command walks a command's index triples and
 * selects the pixel centres inside each triangle by barycentric weights. It interpolates vertex
 * colour and UV, multiplies the colour by the nearest atlas texel, and hands each pixel to a blend
 * callback. rasterize blends into a float buffer at a chosen scale, while rasterize_onto blends
 * straight into the bytes of an existing image within the renderer's scissor. Only the source
 * alpha blends; output alpha is always 255.
 */
#include "support/software_raster.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace corvane::test {
namespace {

struct Colour {
  float r, g, b, a;
};

// Uses ImGui's shift macros, so the channel order follows the IM_COL32 configuration. Each byte
// maps into [0,1]; for example, 0x80 becomes about 0.502.
Colour unpack(ImU32 c) {
  return {static_cast<float>((c >> IM_COL32_R_SHIFT) & 0xFF) / 255.0f,
          static_cast<float>((c >> IM_COL32_G_SHIFT) & 0xFF) / 255.0f,
          static_cast<float>((c >> IM_COL32_B_SHIFT) & 0xFF) / 255.0f,
          static_cast<float>((c >> IM_COL32_A_SHIFT) & 0xFF) / 255.0f};
}

// Clamps, then rounds: 0.5 becomes 127.5 and then 128, and values outside [0,1] saturate at 0 or
// 255.
std::uint8_t to_byte(float channel) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

struct Texture {
  unsigned char* data = nullptr;
  int width = 0;
  int height = 0;
};

// The cast is needed because GetTexDataAsRGBA32 is not const in ImGui.
Texture atlas_texture(const ImFontAtlas& atlas) {
  Texture t;
  const_cast<ImFontAtlas&>(atlas).GetTexDataAsRGBA32(&t.data, &t.width, &t.height);
  return t;
}

// Hands `blend` every pixel inside [cx0, cx1) x [cy0, cy1) whose centre a triangle of `cmd`
// covers, with the triangle's colour there.
template <typename Blend>
void draw_command(const ImDrawList& list, const ImDrawCmd& cmd, float scale, int cx0, int cy0,
                  int cx1, int cy1, const Texture& texture, Blend&& blend) {
  // The condition i + 2 < ElemCount stops at the last whole triangle; a partial leftover triple is
  // ignored.
  for (unsigned int i = 0; i + 2 < cmd.ElemCount; i += 3) {
    const ImDrawVert* v[3];
    for (int k = 0; k < 3; ++k) {
      // Each index is relative to the command's VtxOffset, and the index position is relative to
      // its IdxOffset.
      v[k] = &list.VtxBuffer[static_cast<int>(
          cmd.VtxOffset + list.IdxBuffer[static_cast<int>(cmd.IdxOffset + i + k)])];
    }
    // Doubles: long hairline triangles need the precision.
    const double x0 = v[0]->pos.x * scale, y0 = v[0]->pos.y * scale;
    const double x1 = v[1]->pos.x * scale, y1 = v[1]->pos.y * scale;
    const double x2 = v[2]->pos.x * scale, y2 = v[2]->pos.y * scale;
    // This is twice the triangle's signed area, and its sign follows the winding. Dividing by it
    // below makes the weights non-negative inside for either winding. Near-zero areas are skipped,
    // which avoids dividing by zero.
    const double area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
    if (std::fabs(area) < 1e-12) continue;
    // Bounding box in pixels, clipped to the command's clip range. Floor and ceil keep partly
    // covered pixels in the test.
    const int bx0 = std::max(cx0, static_cast<int>(std::floor(std::min({x0, x1, x2}))));
    const int by0 = std::max(cy0, static_cast<int>(std::floor(std::min({y0, y1, y2}))));
    const int bx1 = std::min(cx1, static_cast<int>(std::ceil(std::max({x0, x1, x2}))));
    const int by1 = std::min(cy1, static_cast<int>(std::ceil(std::max({y0, y1, y2}))));
    const Colour c0 = unpack(v[0]->col), c1 = unpack(v[1]->col), c2 = unpack(v[2]->col);
    for (int py = by0; py < by1; ++py) {
      for (int px = bx0; px < bx1; ++px) {
        // Sampled a hair off the pixel centre, so centres lying exactly on an edge
        // fall on the same side all along it.
        const double sx = px + 0.5 + 1.0 / 1024.0;
        const double sy = py + 0.5 + 1.0 / 2048.0;
        // Each weight is the signed area of the sub-triangle opposite its vertex divided by the
        // whole area; for example, a sample exactly at vertex 0 gives d0 = 1 and d1 = d2 = 0. d2
        // is the remainder, so the weights sum to 1, and any negative weight means the sample lies
        // outside.
        const double d0 = ((x1 - sx) * (y2 - sy) - (x2 - sx) * (y1 - sy)) / area;
        const double d1 = ((x2 - sx) * (y0 - sy) - (x0 - sx) * (y2 - sy)) / area;
        const double d2 = 1.0 - d0 - d1;
        if (d0 < 0.0 || d1 < 0.0 || d2 < 0.0) continue;
        const float w0 = static_cast<float>(d0), w1 = static_cast<float>(d1),
                    w2 = static_cast<float>(d2);
        Colour c{c0.r * w0 + c1.r * w1 + c2.r * w2, c0.g * w0 + c1.g * w1 + c2.g * w2,
                 c0.b * w0 + c1.b * w1 + c2.b * w2, c0.a * w0 + c1.a * w1 + c2.a * w2};
        // UV is interpolated in doubles with the same weights as the colour.
        const double u = v[0]->uv.x * d0 + v[1]->uv.x * d1 + v[2]->uv.x * d2;
        const double t = v[0]->uv.y * d0 + v[1]->uv.y * d1 + v[2]->uv.y * d2;
        // Picks the nearest texel by truncation and clamps to the texture edge, so a UV of exactly
        // 1 reads the last texel.
        const int tx = std::clamp(static_cast<int>(u * texture.width), 0, texture.width - 1);
        const int ty = std::clamp(static_cast<int>(t * texture.height), 0, texture.height - 1);
        const unsigned char* texel =
            texture.data + (static_cast<std::size_t>(ty) * texture.width + tx) * 4;
        // The texel multiplies all four channels, alpha included, so the atlas can mask glyph
        // edges.
        c.r *= texel[0] / 255.0f;
        c.g *= texel[1] / 255.0f;
        c.b *= texel[2] / 255.0f;
        c.a *= texel[3] / 255.0f;
        blend(px, py, c);
      }
    }
  }
}

}  // namespace

RgbaImage rasterize(const ImDrawData& draw_data, const ImFontAtlas& atlas, float scale,
                    ImU32 clear) {
  // The size truncates: a width of 100.7 at scale 1.5 gives 151.05, which becomes 151 pixels.
  const int width = static_cast<int>(draw_data.DisplaySize.x * scale);
  const int height = static_cast<int>(draw_data.DisplaySize.y * scale);
  // A float buffer keeps precision across layered blends; it starts out as the clear colour.
  std::vector<Colour> fb(static_cast<std::size_t>(width) * height, unpack(clear));
  const Texture texture = atlas_texture(atlas);

  for (int l = 0; l < draw_data.CmdListsCount; ++l) {
    const ImDrawList* list = draw_data.CmdLists[l];
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      // Callback commands carry no triangles to draw.
      if (cmd.UserCallback) continue;
      // The clip rect is scaled, widened outward to whole pixels, and bounded to the buffer.
      const int cx0 = std::max(0, static_cast<int>(std::floor(cmd.ClipRect.x * scale)));
      const int cy0 = std::max(0, static_cast<int>(std::floor(cmd.ClipRect.y * scale)));
      const int cx1 = std::min(width, static_cast<int>(std::ceil(cmd.ClipRect.z * scale)));
      const int cy1 = std::min(height, static_cast<int>(std::ceil(cmd.ClipRect.w * scale)));
      draw_command(*list, cmd, scale, cx0, cy0, cx1, cy1, texture,
                   [&](int px, int py, const Colour& c) {
                     Colour& d = fb[static_cast<std::size_t>(py) * width + px];
                     // The source-over blend uses the source alpha only; no destination alpha is
                     // tracked.
                     d.r = c.r * c.a + d.r * (1.0f - c.a);
                     d.g = c.g * c.a + d.g * (1.0f - c.a);
                     d.b = c.b * c.a + d.b * (1.0f - c.a);
                   });
    }
  }

  RgbaImage image;
  image.width = static_cast<std::uint32_t>(width);
  image.height = static_cast<std::uint32_t>(height);
  image.pixels.reserve(fb.size() * 4);
  for (const Colour& c : fb) {
    // Converts to bytes once at the end, with alpha forced to 255.
    for (float channel : {c.r, c.g, c.b}) image.pixels.push_back(to_byte(channel));
    image.pixels.push_back(255);
  }
  return image;
}

RgbaImage blank_image(const ImDrawData& draw_data, ImU32 clear) {
  // The image size comes from the frame's x1 and y1, with negatives clamped to zero; the fill then
  // covers the whole image.
  const PixelRect frame = framebuffer_rect(draw_data);
  RgbaImage image;
  image.width = static_cast<std::uint32_t>(std::max(frame.x1, 0));
  image.height = static_cast<std::uint32_t>(std::max(frame.y1, 0));
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  fill_rect(image, {0, 0, frame.x1, frame.y1}, clear);
  return image;
}

// Every pixel inside the clipped rect becomes opaque and the colour's own alpha is ignored, so
// half-transparent red is painted as solid red.
void fill_rect(RgbaImage& image, const PixelRect& rect, ImU32 colour) {
  const Colour c = unpack(colour);
  const PixelRect r =
      rect.intersect({0, 0, static_cast<int>(image.width), static_cast<int>(image.height)});
  for (int y = r.y0; y < r.y1; ++y) {
    for (int x = r.x0; x < r.x1; ++x) {
      std::uint8_t* p = image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
      p[0] = to_byte(c.r);
      p[1] = to_byte(c.g);
      p[2] = to_byte(c.b);
      p[3] = 255;
    }
  }
}

void rasterize_onto(RgbaImage& image, const ImDrawData& draw_data, const ImFontAtlas& atlas,
                    int first_list, int end_list, const PixelRect& limit) {
  // Drawn at scale 1, so the positions in the draw data are taken as pixels.
  const Texture texture = atlas_texture(atlas);
  const PixelRect bounds =
      limit.intersect({0, 0, static_cast<int>(image.width), static_cast<int>(image.height)});
  // Draws the half-open range [first_list, end_list), capped at the list count; a first_list past
  // the end draws nothing.
  for (int l = first_list; l < std::min(end_list, draw_data.CmdListsCount); ++l) {
    const ImDrawList* list = draw_data.CmdLists[l];
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback) continue;
      // Each command is bounded by the renderer's scissor cut to the limit and the image; an empty
      // box is skipped.
      const PixelRect box = renderer_scissor(draw_data, cmd).intersect(bounds);
      if (box.empty()) continue;
      draw_command(*list, cmd, 1.0f, box.x0, box.y0, box.x1, box.y1, texture,
                   [&](int px, int py, const Colour& c) {
                     std::uint8_t* d = image.pixels.data() +
                                       (static_cast<std::size_t>(py) * image.width + px) * 4;
                     // Blends in bytes and rounds after each command, so the results can differ
                     // slightly from rasterize's float buffer; the destination alpha byte is left
                     // untouched.
                     d[0] = to_byte(c.r * c.a + d[0] / 255.0f * (1.0f - c.a));
                     d[1] = to_byte(c.g * c.a + d[1] / 255.0f * (1.0f - c.a));
                     d[2] = to_byte(c.b * c.a + d[2] / 255.0f * (1.0f - c.a));
                   });
    }
  }
}

}  // namespace corvane::test
