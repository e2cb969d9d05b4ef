#include "ui/backdrop_cache.h"

#include <algorithm>
#include <utility>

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

void serialize_header(const ImDrawData& data, std::vector<std::byte>& out) {
  out.clear();
  append_value(out, data.DisplayPos);
  append_value(out, data.DisplaySize);
  append_value(out, data.FramebufferScale);
}

// Everything of one list that decides its pixels, given the textures' content. False when
// a draw callback makes them depend on more.
bool serialize_list(const ImDrawList& list, std::vector<std::byte>& out) {
  out.clear();
  append_value(out, list.VtxBuffer.Size);
  append(out, list.VtxBuffer.Data, static_cast<std::size_t>(list.VtxBuffer.size_in_bytes()));
  append_value(out, list.IdxBuffer.Size);
  append(out, list.IdxBuffer.Data, static_cast<std::size_t>(list.IdxBuffer.size_in_bytes()));
  append_value(out, list.CmdBuffer.Size);
  for (const ImDrawCmd& cmd : list.CmdBuffer) {
    if (cmd.UserCallback != nullptr) return false;
    append_value(out, cmd.ClipRect);
    append_value(out, cmd.TextureId);
    append_value(out, cmd.VtxOffset);
    append_value(out, cmd.IdxOffset);
    append_value(out, cmd.ElemCount);
  }
  return true;
}

}  // namespace

BackdropPlan BackdropCache::plan(const ImDrawData& data) {
  const int count = data.Valid ? std::max(data.CmdListsCount, 0) : 0;
  serialize_header(data, next_header_);
  if (next_lists_.size() < static_cast<std::size_t>(count)) next_lists_.resize(count);
  // The leading lists that can be kept at all: those without a draw callback.
  int keepable = 0;
  while (keepable < count && serialize_list(*data.CmdLists[keepable], next_lists_[keepable])) {
    ++keepable;
  }

  auto leading_equal = [&](const Bytes& header, const std::vector<Bytes>& lists, int n) {
    if (header != next_header_ || n > keepable) return false;
    for (int i = 0; i < n; ++i) {
      if (lists[i] != next_lists_[i]) return false;
    }
    return true;
  };

  BackdropPlan plan;
  if (cached_ > 0 && leading_equal(image_header_, image_lists_, cached_)) {
    plan.cached_lists = cached_;
  } else {
    // The lists unchanged since the last frame are likely to stay so: keep their image.
    int same = 0;
    if (next_header_ == header_) {
      const int limit = std::min(keepable, list_count_);
      while (same < limit && lists_[same] == next_lists_[same]) ++same;
    }
    cached_ = same;
    if (same > 0) {
      image_header_ = next_header_;
      if (image_lists_.size() < static_cast<std::size_t>(same)) image_lists_.resize(same);
      for (int i = 0; i < same; ++i) image_lists_[i] = next_lists_[i];
      plan.cached_lists = same;
      plan.rebuild = true;
    }
  }

  // This frame becomes the last one planned; the buffers swap to be reused.
  std::swap(header_, next_header_);
  if (lists_.size() < next_lists_.size()) lists_.resize(next_lists_.size());
  for (int i = 0; i < keepable; ++i) std::swap(lists_[i], next_lists_[i]);
  list_count_ = keepable;
  return plan;
}

}  // namespace corvane
