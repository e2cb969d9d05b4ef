#pragma once
// Offset-cap coupling: an undervolt deeper than the profile's knee is paired with a
// matching clock cap, and an offset whose implied cap would fall below the configured cap
// floor is pulled back up instead of pushing the cap under that floor.

#include <cstdint>

namespace corvane {

struct CoupledTarget {
  std::int32_t offset_mv = 0;  // -150 .. 0, never below min(floor, 0)
  float cap_pct = 100.0f;      // 45 .. 100, never below the clamped cap floor
  friend bool operator==(const CoupledTarget&, const CoupledTarget&) = default;
};

// knee_mv and gain (% of cap per 10 mV beyond the knee) come from the policy profile;
// floor_mv is the floor in force for the domain, cap_floor_pct the configured minimum
// clock cap (clamped to 45..100 here; 100 when it is not a number).
CoupledTarget couple_offset_and_cap(std::int32_t knee_mv, float gain, std::int32_t offset_mv,
                                    float cap_pct, std::int32_t floor_mv, float cap_floor_pct);

// The clock limit of a cap: min(round(cap / 100 x base), base), 0 when the base is 0.
std::uint32_t clock_limit_mhz(float cap_pct, std::uint32_t base_mhz);

}  // namespace corvane
