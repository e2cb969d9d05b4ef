#include "ui/render/frame_damage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace corvane {
namespace {

constexpr std::uint64_t kTileSeed = 0x6a09e667f3bcc908ULL;
constexpr PixelRect kEverywhere{-1000000000, -1000000000, 1000000000, 1000000000};
// Beyond this many runs of damaged tiles the damage is taken as one rectangle.
constexpr std::size_t kMaxRuns = 256;

std::uint64_t mix(std::uint64_t h) {
  h ^= h >> 30;
  h *= 0xbf58476d1ce4e5b9ULL;
  h ^= h >> 27;
  h *= 0x94d049bb133111ebULL;
  h ^= h >> 31;
  return h;
}

// A tile's hash followed by one more triangle's: cheap, as large shapes reach many tiles,
// and dependent on the order.
std::uint64_t chain(std::uint64_t tile, std::uint64_t triangle) {
  tile = (tile ^ triangle) * 0x9e3779b97f4a7c15ULL;
  return tile ^ (tile >> 32);
}

std::uint64_t add(std::uint64_t h, std::uint64_t word) {
  return mix(h ^ (word + 0x9e3779b97f4a7c15ULL));
}

std::uint64_t bits(float a, float b) {
  std::uint32_t ua = 0;
  std::uint32_t ub = 0;
  std::memcpy(&ua, &a, sizeof ua);
  std::memcpy(&ub, &b, sizeof ub);
  return (std::uint64_t{ua} << 32) | ub;
}

std::uint64_t pair(int a, int b) {
  return (std::uint64_t{static_cast<std::uint32_t>(a)} << 32) | static_cast<std::uint32_t>(b);
}

// The renderer's float-to-int conversion (truncation), kept defined for any value.
int truncate(float v) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::clamp(v, -1.0e9f, 1.0e9f));
}

// Whole pixels below and above a coordinate, for values in the framebuffer's range (the
// library's floor and ceil are calls on the target CPUs; this runs for every triangle).
int floor_pixel(float v) {
  const int i = truncate(v);
  return static_cast<float>(i) > v ? i - 1 : i;
}
int ceil_pixel(float v) {
  const int i = truncate(v);
  return static_cast<float>(i) < v ? i + 1 : i;
}

// Pixels a triangle's rasterisation may touch: its bounding box, grown by a pixel.
PixelRect triangle_reach(const ImDrawData& data, const ImDrawVert& a, const ImDrawVert& b,
                         const ImDrawVert& c) {
  // A NaN anywhere reaches everything.
  if (std::isnan(a.pos.x + a.pos.y + b.pos.x + b.pos.y + c.pos.x + c.pos.y)) return kEverywhere;
  float min_x = a.pos.x;
  float max_x = a.pos.x;
  float min_y = a.pos.y;
  float max_y = a.pos.y;
  for (const ImDrawVert* v : {&b, &c}) {
    min_x = v->pos.x < min_x ? v->pos.x : min_x;
    max_x = v->pos.x > max_x ? v->pos.x : max_x;
    min_y = v->pos.y < min_y ? v->pos.y : min_y;
    max_y = v->pos.y > max_y ? v->pos.y : max_y;
  }
  const ImVec2 off = data.DisplayPos;
  const ImVec2 scale = data.FramebufferScale;
  const float x0 = (min_x - off.x) * scale.x;
  const float x1 = (max_x - off.x) * scale.x;
  const float y0 = (min_y - off.y) * scale.y;
  const float y1 = (max_y - off.y) * scale.y;
  if (!(x0 <= x1) || !(y0 <= y1)) return kEverywhere;
  return {floor_pixel(x0) - 1, floor_pixel(y0) - 1, ceil_pixel(x1) + 1, ceil_pixel(y1) + 1};
}

}  // namespace

PixelRect PixelRect::intersect(const PixelRect& o) const {
  return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

PixelRect PixelRect::unite(const PixelRect& o) const {
  if (empty()) return o;
  if (o.empty()) return *this;
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelRect framebuffer_rect(const ImDrawData& data) {
  return {0, 0, truncate(data.DisplaySize.x * data.FramebufferScale.x),
          truncate(data.DisplaySize.y * data.FramebufferScale.y)};
}

PixelRect renderer_scissor(const ImDrawData& data, const ImDrawCmd& cmd) {
  const ImVec2 off = data.DisplayPos;
  const ImVec2 scale = data.FramebufferScale;
  const int fb_height = framebuffer_rect(data).y1;
  const ImVec2 clip_min((cmd.ClipRect.x - off.x) * scale.x, (cmd.ClipRect.y - off.y) * scale.y);
  const ImVec2 clip_max((cmd.ClipRect.z - off.x) * scale.x, (cmd.ClipRect.w - off.y) * scale.y);
  if (!(clip_max.x > clip_min.x) || !(clip_max.y > clip_min.y)) return {};
  // The renderer's box, in OpenGL's rows from the bottom.
  const int x = truncate(clip_min.x);
  const int y = truncate(static_cast<float>(fb_height) - clip_max.y);
  const int w = truncate(clip_max.x - clip_min.x);
  const int h = truncate(clip_max.y - clip_min.y);
  return {x, fb_height - (y + h), x + w, fb_height - y};
}

bool FrameDamage::covers_all(const Rects& rects, const ImDrawData& data) {
  return rects.size() == 1 && rects.front() == framebuffer_rect(data);
}

const FrameDamage::Rects& FrameDamage::update(const ImDrawData& data, int first_list) {
  rects_.clear();
  const PixelRect frame = framebuffer_rect(data);
  if (frame.empty()) {
    valid_ = false;
    return rects_;
  }
  const bool same_geometry =
      valid_ && frame == frame_ && first_list == first_list_ &&
      data.DisplayPos.x == display_pos_.x && data.DisplayPos.y == display_pos_.y &&
      data.DisplaySize.x == display_size_.x && data.DisplaySize.y == display_size_.y &&
      data.FramebufferScale.x == scale_.x && data.FramebufferScale.y == scale_.y;
  frame_ = frame;
  first_list_ = first_list;
  display_pos_ = data.DisplayPos;
  display_size_ = data.DisplaySize;
  scale_ = data.FramebufferScale;
  columns_ = (frame.x1 + kTile - 1) / kTile;
  rows_ = (frame.y1 + kTile - 1) / kTile;

  // Only a display at the origin, unscaled, has scissor boxes that can be cut exactly.
  const bool exact = data.DisplayPos.x == 0.0f && data.DisplayPos.y == 0.0f &&
                     data.FramebufferScale.x == 1.0f && data.FramebufferScale.y == 1.0f;
  if (!exact || !hash_tiles(data, first_list)) {
    valid_ = false;
    rects_.push_back(frame);
    return rects_;
  }
  valid_ = true;
  // next_tiles_ holds this frame's hashes, tiles_ the last frame's; this frame's are kept.
  std::swap(tiles_, next_tiles_);
  if (!same_geometry) {
    rects_.push_back(frame);
    return rects_;
  }
  damaged_.resize(tiles_.size());
  bool any = false;
  for (std::size_t i = 0; i < tiles_.size(); ++i) {
    damaged_[i] = tiles_[i] != next_tiles_[i] ? 1 : 0;
    any = any || damaged_[i] != 0;
  }
  if (any) gather_rects(frame);
  return rects_;
}

// Hashes this frame's tiles into next_tiles_. False when the pixels depend on more than the data (a
// draw callback) or the data is not well formed.
bool FrameDamage::hash_tiles(const ImDrawData& data, int first_list) {
  next_tiles_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_),
                     kTileSeed);
  if (!data.Valid || first_list < 0) return false;
  for (int l = first_list; l < data.CmdListsCount; ++l) {
    const ImDrawList& list = *data.CmdLists[l];
    const int vertex_count = list.VtxBuffer.Size;
    const int index_count = list.IdxBuffer.Size;
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback != nullptr) return false;
      const PixelRect scissor = renderer_scissor(data, cmd).intersect(frame_);
      if (scissor.empty() || cmd.ElemCount == 0) continue;
      if (cmd.IdxOffset > static_cast<unsigned>(index_count) ||
          cmd.ElemCount > static_cast<unsigned>(index_count) - cmd.IdxOffset) {
        return false;
      }
      std::uint64_t cmd_hash = add(kTileSeed, pair(scissor.x0, scissor.y0));
      cmd_hash = add(cmd_hash, pair(scissor.x1, scissor.y1));
      cmd_hash = add(cmd_hash,
                     static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(cmd.TextureId)));
      const ImDrawIdx* indices = list.IdxBuffer.Data + cmd.IdxOffset;
      for (unsigned t = 0; t + 3 <= cmd.ElemCount; t += 3) {
        const ImDrawVert* v[3];
        // Two multiply chains side by side, mixed once: a triangle costs a few cycles.
        std::uint64_t a = cmd_hash;
        std::uint64_t b = kTileSeed;
        for (int k = 0; k < 3; ++k) {
          const unsigned at = cmd.VtxOffset + indices[t + k];
          if (at >= static_cast<unsigned>(vertex_count)) return false;
          v[k] = &list.VtxBuffer.Data[at];
          a = (a ^ bits(v[k]->pos.x, v[k]->pos.y)) * 0x9e3779b97f4a7c15ULL;
          b = (b ^ bits(v[k]->uv.x, v[k]->uv.y)) * 0xc2b2ae3d27d4eb4fULL;
          a = (a ^ v[k]->col) * 0x165667b19e3779f9ULL;
        }
        const std::uint64_t h = mix(a ^ ((b << 31) | (b >> 33)));
        const PixelRect reach = triangle_reach(data, *v[0], *v[1], *v[2]).intersect(scissor);
        if (reach.empty()) continue;
        const int tx0 = reach.x0 / kTile;
        const int tx1 = (reach.x1 - 1) / kTile;
        const int ty0 = reach.y0 / kTile;
        const int ty1 = (reach.y1 - 1) / kTile;
        for (int ty = ty0; ty <= ty1; ++ty) {
          std::uint64_t* row = next_tiles_.data() + static_cast<std::size_t>(ty) * columns_;
          for (int tx = tx0; tx <= tx1; ++tx) row[tx] = chain(row[tx], h);
        }
      }
    }
  }
  return true;
}

void FrameDamage::gather_rects(const PixelRect& frame) {
  // Runs of damaged tiles along each row, stacked into rectangles where a run spans the
  // same columns as the one right above it.
  runs_.clear();
  PixelRect bounds;
  bool scattered = false;
  for (int ty = 0; ty < rows_; ++ty) {
    const std::uint8_t* row = damaged_.data() + static_cast<std::size_t>(ty) * columns_;
    for (int tx = 0; tx < columns_;) {
      if (row[tx] == 0) {
        ++tx;
        continue;
      }
      int end = tx;
      while (end < columns_ && row[end] != 0) ++end;
      const PixelRect run =
          PixelRect{tx * kTile, ty * kTile, end * kTile, (ty + 1) * kTile}.intersect(frame);
      bounds = bounds.unite(run);
      tx = end;
      if (scattered) continue;
      auto above = std::find_if(runs_.begin(), runs_.end(), [&](const PixelRect& r) {
        return r.x0 == run.x0 && r.x1 == run.x1 && r.y1 == run.y0;
      });
      if (above != runs_.end()) {
        above->y1 = run.y1;
      } else {
        runs_.push_back(run);
        // Damage scattered this widely is rendered as one rectangle.
        scattered = runs_.size() > kMaxRuns;
      }
    }
  }
  if (scattered) {
    rects_.assign(1, bounds);
    return;
  }

  // Merge the pair that adds the least area until few enough remain; a merged rectangle
  // swallows any other it comes to overlap, so that no pixel is rendered twice.
  rects_.assign(runs_.begin(), runs_.end());
  while (rects_.size() > kMaxRects) {
    std::size_t best_a = 0;
    std::size_t best_b = 1;
    long long best_cost = -1;
    for (std::size_t a = 0; a < rects_.size(); ++a) {
      for (std::size_t b = a + 1; b < rects_.size(); ++b) {
        const long long cost =
            rects_[a].unite(rects_[b]).area() - rects_[a].area() - rects_[b].area();
        if (best_cost < 0 || cost < best_cost) {
          best_cost = cost;
          best_a = a;
          best_b = b;
        }
      }
    }
    PixelRect merged = rects_[best_a].unite(rects_[best_b]);
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(best_b));
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(best_a));
    for (bool grew = true; grew;) {
      grew = false;
      for (std::size_t i = 0; i < rects_.size(); ++i) {
        if (!rects_[i].intersect(merged).empty()) {
          merged = merged.unite(rects_[i]);
          rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
          grew = true;
          break;
        }
      }
    }
    rects_.push_back(merged);
  }
}

}  // namespace corvane
