#pragma once
// One point of the predictor's learning curve, as the Algorithm view plots it.

#include <cstdint>

namespace corvane {

struct MaePoint {
  std::uint64_t samples_trained = 0;
  float cpu_mae_c = 0.0f;
  float gpu_mae_c = 0.0f;
  float clock_gain_pct = 0.0f;  // current arm over the stock arm at the step; 0 when unknown
  float weight_norm = 0.0f;
  friend bool operator==(const MaePoint&, const MaePoint&) = default;
};

}  // namespace corvane
