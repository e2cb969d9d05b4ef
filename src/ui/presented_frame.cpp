/*
 * Decides whether a frame must be presented again by comparing a byte record of its ImDrawData
 * with the record of the last frame. needs_present serializes into next_, compares it with
 * presented_, then swaps the two, so the new record becomes the reference and the old buffer is
 * reused on the next call. valid_ says whether presented_ holds a usable record.
 */
#include "ui/presented_frame.h"

#include <cstring>
#include <utility>

namespace corvane {
namespace {

void append(std::vector<std::byte>& out, const void* data, std::size_t size) {
  // An empty ImVector's Data can be null, so nothing is inserted for a zero size.
  if (size == 0) return;
  const auto* bytes = static_cast<const std::byte*>(data);
  out.insert(out.end(), bytes, bytes + size);
}

template <typename T>
void append_value(std::vector<std::byte>& out, const T& value) {
  append(out, &value, sizeof value);
}

// Everything of `data` that decides the pixels, given the textures' content. False when a
// draw callback makes the pixels depend on more than the data.
bool serialize(const ImDrawData& data, std::vector<std::byte>& out) {
  // The buffer is reused from frame to frame; each record starts from nothing.
  out.clear();
  append_value(out, data.DisplayPos);
  append_value(out, data.DisplaySize);
  append_value(out, data.FramebufferScale);
  append_value(out, data.CmdListsCount);
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    append_value(out, list.VtxBuffer.Size);
    append(out, list.VtxBuffer.Data, static_cast<std::size_t>(list.VtxBuffer.size_in_bytes()));
    append_value(out, list.IdxBuffer.Size);
    append(out, list.IdxBuffer.Data, static_cast<std::size_t>(list.IdxBuffer.size_in_bytes()));
    append_value(out, list.CmdBuffer.Size);
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      // Leaves `out` partly written; needs_present then never compares it.
      if (cmd.UserCallback != nullptr) return false;
      append_value(out, cmd.ClipRect);
      append_value(out, cmd.TextureId);
      append_value(out, cmd.VtxOffset);
      append_value(out, cmd.IdxOffset);
      append_value(out, cmd.ElemCount);
    }
  }
  return true;
}

}  // namespace

bool PresentedFrame::needs_present(const ImDrawData& data) {
  // A frame that cannot be recorded is presented, and the reference is dropped, so the frame after
  // it is presented too, even when its record is identical.
  if (!data.Valid || !serialize(data, next_)) {
    valid_ = false;
    return true;
  }
  const bool same = valid_ && next_.size() == presented_.size() &&
                    std::memcmp(next_.data(), presented_.data(), next_.size()) == 0;
  // The swap comes after the comparison; next_ then keeps the old bytes as scratch.
  std::swap(presented_, next_);
  valid_ = true;
  return !same;
}

}  // namespace corvane
