#pragma once
// The experimental online predictor: a fully connected 8-12-3 network (rectifier hidden
// layer, linear outputs) trained by one clipped stochastic-gradient step per stored
// sample once it is 15 to 45 s old. Outputs: the change of the smoothed CPU and GPU
// temperatures over that horizon (deg C) and a CPU headroom score (about -1..1). Once it
// has trained long enough with a small error it contributes an advisory lead bonus to the
// mode logic and a bonus to the bandit; every safety clamp applies after it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "algo/fixed_ring.h"
#include "algo/mae_point.h"
#include "algo/thermal_filter.h"

namespace corvane {

inline constexpr std::size_t kPredictorInputs = kFeatureCount;  // 8
inline constexpr std::size_t kPredictorHidden = 12;
inline constexpr std::size_t kPredictorOutputs = 3;
inline constexpr std::size_t kPredictorSampleCapacity = 128;
inline constexpr std::size_t kMaeHistoryCapacity = 240;

// Seeds of the fixed initial weights (identical at every start and after every reset).
inline constexpr std::uint64_t kW1Seed = 0x5EEDC0DE12345678ull;
inline constexpr std::uint64_t kW2Seed = 0x12647401666C3458ull;
inline constexpr float kW1Scale = 0.125f;
inline constexpr float kW2Scale = 0.07216878f;  // 0.25 / sqrt(12)

// Training gate of the bonuses.
inline constexpr std::uint64_t kMinTrainedForConfidence = 120;
inline constexpr float kMaxMaeForConfidence = 4.0f;

struct TrainingSample {
  FeatureVector features{};
  double time_s = 0.0;          // the predictor's clock when stored
  float cpu_temp_ema_c = 0.0f;  // the filter's averages when stored
  float gpu_temp_ema_c = 0.0f;
};

struct ForwardPass {
  std::array<float, kPredictorHidden> hidden{};
  std::array<float, kPredictorOutputs> outputs{};
};

class NeuralPredictor {
 public:
  // Empty sample store and learning curve (room reserved), seeded weights, zero biases,
  // nothing trained, clock 0, both error averages 5.0.
  explicit NeuralPredictor(bool enabled = false);

  // Re-seeds w1 and w2 as a new predictor has them and zeroes the biases.
  void reset_weights();
  // L2 norm of w1 and w2 (biases excluded).
  float weight_norm() const;
  ForwardPass forward(const FeatureVector& x) const;
  // Any weight or bias that is not a finite number.
  bool any_non_finite() const;
  void remove_oldest_mae_point();

  FixedRing<TrainingSample, kPredictorSampleCapacity> samples;  // oldest first
  std::vector<MaePoint> mae_history;                            // oldest first, <= 240
  std::array<float, kPredictorInputs * kPredictorHidden> w1{};  // (i, j) at i * 12 + j
  std::array<float, kPredictorHidden> b1{};
  std::array<float, kPredictorHidden * kPredictorOutputs> w2{};  // (j, k) at j * 3 + k
  std::uint64_t samples_trained = 0;
  double clock_s = 0.0;
  std::array<float, kPredictorOutputs> b2{};
  float cpu_mae_c = 5.0f;
  float gpu_mae_c = 5.0f;
  bool enabled = false;
};

// The values of the fixed-seed generator: a 64-bit LCG, each value (2u - 1) x scale in
// single precision with u the upper 32 bits over 2^32.
void fill_seeded(float* out, std::size_t count, std::uint64_t seed, float scale);

// One cycle's inputs.
struct PredictorCycle {
  float step_s = 0.0f;          // the filter's step time
  FeatureVector features{};     // this cycle's features
  float cpu_temp_ema_c = 0.0f;  // the filter's current averages
  float gpu_temp_ema_c = 0.0f;
  bool gpu_present = false;
  float headroom_target = 0.0f;  // -1 when throttled, else from the CPU temperature margin
  float clock_gain_pct = 0.0f;   // for the learning curve
};

struct PredictorOutput {
  bool cpu_forecast_valid = false;
  float cpu_forecast_c = 0.0f;  // 15..120
  bool gpu_forecast_valid = false;
  float gpu_forecast_c = 0.0f;
  float confidence = 0.0f;        // 0..1
  float cpu_lead_bonus_c = 0.0f;  // 0..4
  float gpu_lead_bonus_c = 0.0f;  // 0..4
  float bandit_bonus = 0.0f;      // -0.03..0.03
  friend bool operator==(const PredictorOutput&, const PredictorOutput&) = default;
};

// One cycle: advance the clock, train on every sample that is due, store this cycle's
// features, predict. Disabled: nothing changes and everything is zero.
PredictorOutput predictor_step(NeuralPredictor& predictor, const PredictorCycle& cycle);

}  // namespace corvane
