#pragma once
// Draw data built by hand, as Dear ImGui lays it out: a command per run of quads with the
// same clip rectangle and texture, indices counted from the list's start. For tests of
// what the window does with draw lists, without a Dear ImGui frame.

#include <memory>
#include <vector>

#include <imgui.h>

namespace corvane::test {

inline constexpr float kHandFrameWidth = 400.0f;
inline constexpr float kHandFrameHeight = 300.0f;

struct Quad {
  float x0, y0, x1, y1;
  ImU32 colour = IM_COL32(200, 40, 40, 255);
  ImVec4 clip{0.0f, 0.0f, kHandFrameWidth, kHandFrameHeight};
  ImTextureID texture = nullptr;
};

using ListQuads = std::vector<Quad>;

class HandFrame {
 public:
  explicit HandFrame(const std::vector<ListQuads>& lists,
                     ImVec2 size = {kHandFrameWidth, kHandFrameHeight});

  ImDrawData& data() { return data_; }
  ImDrawList& list(int i) { return *lists_[static_cast<std::size_t>(i)]; }

 private:
  std::vector<std::unique_ptr<ImDrawList>> lists_;
  std::vector<ImDrawList*> pointers_;
  ImDrawData data_;
};

}  // namespace corvane::test
