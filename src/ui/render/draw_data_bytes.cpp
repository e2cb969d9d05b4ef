/*
 * Appends the bytes that decide a frame's pixels, field by field in a fixed order, as raw object
 * bytes. Two records are equal only when every byte matches: 0.0f and -0.0f, for instance, differ.
 */
#include "ui/render/draw_data_bytes.h"

namespace corvane {
namespace {

void append(std::vector<std::byte>& out, const void* data, std::size_t size) {
  if (size == 0) return;
  const auto* bytes = static_cast<const std::byte*>(data);
  out.insert(out.end(), bytes, bytes + size);
}

template <typename T>
void append_value(std::vector<std::byte>& out, const T& value) {
  append(out, &value, sizeof value);
}

}  // namespace

void append_display_bytes(const ImDrawData& data, std::vector<std::byte>& out) {
  append_value(out, data.DisplayPos);
  append_value(out, data.DisplaySize);
  append_value(out, data.FramebufferScale);
}

bool append_list_bytes(const ImDrawList& list, std::vector<std::byte>& out) {
  // Each count goes before its buffer's bytes, so the boundaries between buffers are part of the
  // record.
  append_value(out, list.VtxBuffer.Size);
  append(out, list.VtxBuffer.Data, static_cast<std::size_t>(list.VtxBuffer.size_in_bytes()));
  append_value(out, list.IdxBuffer.Size);
  append(out, list.IdxBuffer.Data, static_cast<std::size_t>(list.IdxBuffer.size_in_bytes()));
  append_value(out, list.CmdBuffer.Size);
  for (const ImDrawCmd& cmd : list.CmdBuffer) {
    // Stops at the first callback, after the earlier commands' bytes were appended.
    if (cmd.UserCallback != nullptr) return false;
    append_value(out, cmd.ClipRect);
    append_value(out, cmd.TextureId);
    append_value(out, cmd.VtxOffset);
    append_value(out, cmd.IdxOffset);
    append_value(out, cmd.ElemCount);
  }
  return true;
}

}  // namespace corvane
