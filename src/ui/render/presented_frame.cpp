#include "ui/render/presented_frame.h"

#include <cstring>
#include <utility>

#include "ui/render/draw_data_bytes.h"

namespace corvane {
namespace {

// Everything of `data` that decides the pixels, given the textures' content. False when a
// draw callback makes the pixels depend on more than the data.
bool serialize(const ImDrawData& data, std::vector<std::byte>& out) {
  out.clear();
  append_display_bytes(data, out);
  // Each list's record starts with its sizes, so the records tell the lists apart and
  // their count without a separate field.
  for (int n = 0; n < data.CmdListsCount; ++n) {
    if (!append_list_bytes(*data.CmdLists[n], out)) return false;
  }
  return true;
}

}  // namespace

bool PresentedFrame::needs_present(const ImDrawData& data) {
  if (!data.Valid || !serialize(data, next_)) {
    valid_ = false;
    return true;
  }
  const bool same = valid_ && next_.size() == presented_.size() &&
                    std::memcmp(next_.data(), presented_.data(), next_.size()) == 0;
  std::swap(presented_, next_);
  valid_ = true;
  return !same;
}

}  // namespace corvane
