#include "ui/render/backdrop_cache.h"

#include <algorithm>
#include <utility>

#include "ui/render/draw_data_bytes.h"

namespace corvane {
namespace {

void serialize_header(const ImDrawData& data, std::vector<std::byte>& out) {
  out.clear();
  append_display_bytes(data, out);
}

// Everything of one list that decides its pixels, given the textures' content. False when
// a draw callback makes them depend on more.
bool serialize_list(const ImDrawList& list, std::vector<std::byte>& out) {
  out.clear();
  return append_list_bytes(list, out);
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
