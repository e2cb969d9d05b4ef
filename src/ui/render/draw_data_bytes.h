#pragma once
// The bytes of Dear ImGui draw data that decide its pixels (given the textures' content),
// for telling whether two frames, or two draw lists, would draw the same. Both append to
// `out`; callers clear it when they start a new record.

#include <cstddef>
#include <vector>

#include <imgui.h>

namespace corvane {

// The display's position, size and scale.
void append_display_bytes(const ImDrawData& data, std::vector<std::byte>& out);

// A list's vertices and indices, and each command's clip rectangle, texture, offsets and
// count. False when a command has a draw callback: its pixels then depend on more than
// the data, and `out` is left incomplete.
bool append_list_bytes(const ImDrawList& list, std::vector<std::byte>& out);

}  // namespace corvane
