#include "algo/coupling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "config/limits.h"
#include "core/numeric.h"

namespace corvane {
namespace {

constexpr std::int32_t kDeepestOffsetMv = limits::kOffsetMv.min;

// The cap an offset implies: 100 % at the knee, `gain` percent less per 10 mV beyond it.
float implied_cap(std::int32_t knee_mv, float gain, std::int64_t v) {
  return 100.0f - static_cast<float>(static_cast<std::int64_t>(knee_mv) - v) * (gain / 10.0f);
}

}  // namespace

CoupledTarget couple_offset_and_cap(std::int32_t knee_mv, float gain, std::int32_t offset_mv,
                                    float cap_pct, std::int32_t floor_mv, float cap_floor_pct) {
  const std::int32_t floor0 = std::min(floor_mv, 0);
  std::int64_t o = std::max(offset_mv, floor0);
  const float f = num::clamp_or(cap_floor_pct, limits::kClockCapPct, 100.0f);

  // An offset is acceptable when it is not beyond the knee or its implied cap stays at
  // or above the cap floor (a gain that is not a number imposes nothing). Below -150 mV
  // the implied cap is that of -150, the deepest offset ever written.
  auto acceptable = [&](std::int64_t v) {
    const std::int64_t w = std::max<std::int64_t>(v, kDeepestOffsetMv);
    if (w >= knee_mv) return true;
    const float i = implied_cap(knee_mv, gain, w);
    return std::isnan(i) || num::clamp(i, limits::kClockCapPct) >= f;
  };

  const float implied_o = implied_cap(knee_mv, gain, o);
  if (o < knee_mv && !std::isnan(implied_o) && num::clamp(implied_o, limits::kClockCapPct) < f) {
    std::int64_t start;
    if (gain <= 0.0f || f >= 100.0f) {
      start = std::min(knee_mv, 0);
    } else {
      // The first offset whose implied cap reaches the floor, estimated from the gain;
      // the scan below settles the exact value. The quotient is held to a range that
      // keeps the integer arithmetic exact for any gain.
      // The quotient is not negative, so truncation is its floor.
      const float steps = num::max_num(100.0f - f, 0.0f) / (gain / 10.0f);
      const std::int64_t whole =
          static_cast<std::int64_t>(num::clamp_or(steps, 0.0f, 1.0e9f, 0.0f));
      start = static_cast<std::int64_t>(knee_mv) - whole;
      if (start < floor0) start = floor_mv;
      start = std::min<std::int64_t>(start, 0);
      start = std::max(o, start);
    }
    if (start >= 0) {
      o = 0;
    } else {
      // Every v at or below -150 shares the implied cap of -150, so the scan starts at
      // `start` itself when that cap is acceptable and otherwise at -149.
      std::int64_t v = start;
      if (v <= kDeepestOffsetMv && !acceptable(v)) v = kDeepestOffsetMv + 1;
      while (v < 0 && !acceptable(v)) ++v;
      o = v;  // 0 when no offset below 0 is acceptable
    }
  }

  o = std::clamp<std::int64_t>(o, kDeepestOffsetMv, limits::kOffsetMv.max);

  float implied = 100.0f;
  if (o < knee_mv) {
    const float i = implied_cap(knee_mv, gain, o);
    if (!std::isnan(i)) implied = num::clamp(i, limits::kClockCapPct);
  }
  float cap = num::min_num(cap_pct, implied);  // the implied cap when the cap is not a number
  cap = num::max_num(cap, f);
  cap = num::clamp(cap, limits::kClockCapPct);
  return {static_cast<std::int32_t>(o), cap};
}

std::uint32_t clock_limit_mhz(float cap_pct, std::uint32_t base_mhz) {
  if (base_mhz == 0) return 0;
  const std::uint32_t limit = num::round_u32((cap_pct / 100.0f) * static_cast<float>(base_mhz));
  return std::min(limit, base_mhz);
}

}  // namespace corvane
