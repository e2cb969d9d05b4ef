#pragma once
// A small software rasteriser for Dear ImGui's draw data, so native tests can look at a
// frame without a GPU: triangles with per-vertex colour, the font atlas sampled at the
// nearest texel, straight-alpha blending, clip rectangles. Slow and simple; for tests.

#include <imgui.h>

#include "core/rgba_image.h"

namespace corvane::test {

// Renders `draw_data` (in points) at `scale` pixels per point onto an opaque background.
RgbaImage rasterize(const ImDrawData& draw_data, const ImFontAtlas& atlas, float scale,
                    ImU32 clear);

}  // namespace corvane::test
