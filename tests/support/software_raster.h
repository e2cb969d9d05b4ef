#pragma once
// A small software rasteriser for Dear ImGui's draw data, so native tests can look at a
// frame without a GPU: triangles with per-vertex colour, the font atlas sampled at the
// nearest texel, straight-alpha blending, clip rectangles. Slow and simple; for tests.

#include <imgui.h>

#include "core/rgba_image.h"
#include "ui/render/frame_damage.h"

namespace corvane::test {

// Renders `draw_data` (in points) at `scale` pixels per point onto an opaque background.
RgbaImage rasterize(const ImDrawData& draw_data, const ImFontAtlas& atlas, float scale,
                    ImU32 clear);

// An opaque image of the framebuffer's size in `clear`, for rasterize_onto().
RgbaImage blank_image(const ImDrawData& draw_data, ImU32 clear);
void fill_rect(RgbaImage& image, const PixelRect& rect, ImU32 colour);

// Renders lists [first_list, end_list) of `draw_data` (unscaled) onto `image`, each
// pixel blended in 8 bits as the window's renderer does, each command cut to its scissor
// box as the OpenGL 3 renderer sets it, and nothing outside `limit`.
void rasterize_onto(RgbaImage& image, const ImDrawData& draw_data, const ImFontAtlas& atlas,
                    int first_list, int end_list, const PixelRect& limit);

}  // namespace corvane::test
