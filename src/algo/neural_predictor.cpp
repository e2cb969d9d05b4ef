/*
 * Implements the online temperature predictor. predictor_step advances the predictor's clock and
 * trains on stored samples that have aged into the 15 to 45 s window. The training targets are the
 * current smoothed temperatures minus the ones stored with each sample. It then stores the current
 * features and predicts from them. A non-finite forward pass during training, or a non-finite
 * weight after a step, re-seeds the weights so the damage does not spread. The lead and bandit
 * bonuses are released only after enough trained samples with a small error.
 */
#include "algo/neural_predictor.h"

#include <cmath>

#include "core/numeric.h"

namespace corvane {
namespace {

// A sample is due at 15 s of predictor clock and stale after 45 s. One stored at 100 s trains on
// the first cycle at or after 115 s, unless that cycle is later than 145 s.
constexpr double kMinSampleAgeS = 15.0;
constexpr double kMaxSampleAgeS = 45.0;
// Each target change is limited to plus or minus 30 deg C, so a 50 deg C jump trains as 30.
constexpr float kTargetDeltaLimitC = 30.0f;
// Each output error is clipped to plus or minus 2 before backpropagation, while the error averages
// use the raw error.
constexpr float kErrorClip = 2.0f;
constexpr float kWeightDecay = 0.0001f;
constexpr float kLearningRate = 0.008f;
// The averages blend exponentially: an average of 3 and a new error of 5 give 3 + 0.08 x 2 = 3.16.
constexpr float kMaeBlend = 0.08f;
// Maturity grows linearly up to this many trained samples: 120 samples give 0.5.
constexpr float kFullConfidenceSteps = 240.0f;

constexpr std::size_t kW1Count = kPredictorInputs * kPredictorHidden;
constexpr std::size_t kW2Count = kPredictorHidden * kPredictorOutputs;

template <std::size_t N>
bool all_finite(const std::array<float, N>& values) {
  for (float v : values) {
    if (!num::is_finite(v)) return false;
  }
  return true;
}

template <std::size_t N>
float sum_of_squares(const std::array<float, N>& values) {
  float sum = 0.0f;
  for (float v : values) sum += v * v;
  return sum;
}

float clip(float e) { return std::fabs(e) <= kErrorClip ? e : std::copysign(kErrorClip, e); }

struct Gradients {
  std::array<float, kW1Count> w1;
  std::array<float, kPredictorHidden> b1;
  std::array<float, kW2Count> w2;
  std::array<float, kPredictorOutputs> b2;

  bool finite() const {
    return all_finite(w1) && all_finite(b1) && all_finite(w2) && all_finite(b2);
  }
  float norm() const {
    return std::sqrt(sum_of_squares(w1) + sum_of_squares(b1) + sum_of_squares(w2) +
                     sum_of_squares(b2));
  }
};

template <std::size_t N>
void descend(std::array<float, N>& params, const std::array<float, N>& grads, float step) {
  for (std::size_t i = 0; i < N; ++i) params[i] -= step * grads[i];
}

// Trains on every stored sample that has become due; stops at the first one younger
// than 15 s. Samples older than 45 s are dropped untrained.
void train_due_samples(NeuralPredictor& p, const PredictorCycle& cycle) {
  while (!p.samples.empty()) {
    // The front is the oldest stored sample. Once it is younger than 15 s the loop stops, and the
    // later samples wait for a later cycle.
    const double age = p.clock_s - p.samples.front().time_s;
    if (age < kMinSampleAgeS) break;
    const TrainingSample sample = p.samples.front();
    p.samples.pop_front();
    // A stale sample is popped without being trained on.
    if (age > kMaxSampleAgeS) continue;

    const float t0 = num::clamp(cycle.cpu_temp_ema_c - sample.cpu_temp_ema_c, -kTargetDeltaLimitC,
                                kTargetDeltaLimitC);
    const float t1 = cycle.gpu_present ? num::clamp(cycle.gpu_temp_ema_c - sample.gpu_temp_ema_c,
                                                    -kTargetDeltaLimitC, kTargetDeltaLimitC)
                                       : 0.0f;
    // The headroom target comes from the current cycle, not from the sample, and a NaN counts as
    // 0.
    const float t2 = std::isnan(cycle.headroom_target) ? 0.0f : cycle.headroom_target;
    bool usable = num::is_finite(t0) && num::is_finite(t1);
    for (float x : sample.features) usable = usable && num::is_finite(x);
    if (!usable) continue;

    const ForwardPass f = p.forward(sample.features);
    // A non-finite pass re-seeds the weights and drops the sample, while the trained count and the
    // error averages stay as they are.
    if (!all_finite(f.hidden) || !all_finite(f.outputs)) {
      p.reset_weights();
      continue;
    }

    const float e0 = f.outputs[0] - t0;
    // Without a GPU the GPU output gets no error, so its output weights change only through weight
    // decay.
    const float e1 = cycle.gpu_present ? f.outputs[1] - t1 : 0.0f;
    const float e2 = f.outputs[2] - t2;
    const std::array<float, kPredictorOutputs> g = {clip(e0), clip(e1), clip(e2)};

    Gradients grad;
    std::array<float, kPredictorHidden> delta{};
    // This backpropagates through the rectifier: a hidden unit at or below zero passes no gradient
    // and keeps a delta of 0.
    for (std::size_t j = 0; j < kPredictorHidden; ++j) {
      if (f.hidden[j] > 0.0f) {
        float d = 0.0f;
        for (std::size_t k = 0; k < kPredictorOutputs; ++k)
          d += g[k] * p.w2[j * kPredictorOutputs + k];
        delta[j] = d;
      }
    }
    for (std::size_t i = 0; i < kPredictorInputs; ++i) {
      for (std::size_t j = 0; j < kPredictorHidden; ++j) {
        const std::size_t at = i * kPredictorHidden + j;
        // Each weight gradient is the input times the hidden delta plus L2 decay on the weight;
        // the biases get no decay.
        grad.w1[at] = sample.features[i] * delta[j] + kWeightDecay * p.w1[at];
      }
    }
    grad.b1 = delta;
    for (std::size_t j = 0; j < kPredictorHidden; ++j) {
      for (std::size_t k = 0; k < kPredictorOutputs; ++k) {
        const std::size_t at = j * kPredictorOutputs + k;
        grad.w2[at] = f.hidden[j] * g[k] + kWeightDecay * p.w2[at];
      }
    }
    grad.b2 = g;
    if (!grad.finite()) continue;

    const float norm = grad.norm();
    if (!num::is_finite(norm)) continue;
    // The step is scaled down by large gradient norms. A norm of 4 gives a step of 0.002, so an
    // update never moves the parameters by more than 0.008 in total length.
    const float step = norm > 1.0f ? kLearningRate / norm : kLearningRate;
    descend(p.w1, grad.w1, step);
    descend(p.b1, grad.b1, step);
    descend(p.w2, grad.w2, step);
    descend(p.b2, grad.b2, step);
    // The weights are checked again after the update, because a finite step can still overflow a
    // weight.
    if (p.any_non_finite()) {
      p.reset_weights();
      continue;
    }

    // The error averages follow the unclipped errors.
    if (p.samples_trained == 0) {
      p.cpu_mae_c = std::fabs(e0);
      p.gpu_mae_c = cycle.gpu_present ? std::fabs(e1) : 0.0f;
    } else {
      p.cpu_mae_c += kMaeBlend * (std::fabs(e0) - p.cpu_mae_c);
      if (cycle.gpu_present) p.gpu_mae_c += kMaeBlend * (std::fabs(e1) - p.gpu_mae_c);
    }
    p.samples_trained = num::saturating_inc(p.samples_trained);

    // The learning curve keeps the latest 240 points. Erasing the front of the vector shifts the
    // rest down by one.
    if (p.mae_history.size() >= kMaeHistoryCapacity) p.remove_oldest_mae_point();
    p.mae_history.push_back(
        {p.samples_trained, p.cpu_mae_c, p.gpu_mae_c, cycle.clock_gain_pct, p.weight_norm()});
  }
}

// A NaN average counts as large, so the bonuses stay gated.
bool error_small(float mae) { return num::is_finite(mae) && mae < kMaxMaeForConfidence; }

}  // namespace

void fill_seeded(float* out, std::size_t count, std::uint64_t seed, float scale) {
  std::uint64_t s = seed;
  for (std::size_t i = 0; i < count; ++i) {
    // Each value advances a 64-bit linear congruential state that wraps modulo 2^64, so the same
    // seed always yields the same weights.
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    // The upper 32 bits are rounded to single precision before the division, so u may
    // reach exactly 1.0; all of it in single precision as the weights are.
    const float u = static_cast<float>(s >> 32) / 4294967296.0f;
    // This maps u from 0..1 onto -scale..scale, so every w1 value lies within plus or minus 0.125.
    out[i] = (2.0f * u - 1.0f) * scale;
  }
}

NeuralPredictor::NeuralPredictor(bool enabled_flag) : enabled(enabled_flag) {
  mae_history.reserve(kMaeHistoryCapacity);
  // The weights are seeded here by the same call a reset uses, so a new predictor and a reset one
  // start with the same weights.
  reset_weights();
}

void NeuralPredictor::reset_weights() {
  fill_seeded(w1.data(), w1.size(), kW1Seed, kW1Scale);
  fill_seeded(w2.data(), w2.size(), kW2Seed, kW2Scale);
  b1.fill(0.0f);
  b2.fill(0.0f);
}

float NeuralPredictor::weight_norm() const {
  return std::sqrt(sum_of_squares(w1) + sum_of_squares(w2));
}

ForwardPass NeuralPredictor::forward(const FeatureVector& x) const {
  ForwardPass f;
  for (std::size_t j = 0; j < kPredictorHidden; ++j) {
    float a = b1[j];
    for (std::size_t i = 0; i < kPredictorInputs; ++i) a += x[i] * w1[i * kPredictorHidden + j];
    // The rectifier lets NaN through so that a broken pass is seen, not hidden as 0.
    f.hidden[j] = std::isnan(a) ? a : (a > 0.0f ? a : 0.0f);
  }
  for (std::size_t k = 0; k < kPredictorOutputs; ++k) {
    float o = b2[k];
    for (std::size_t j = 0; j < kPredictorHidden; ++j)
      o += f.hidden[j] * w2[j * kPredictorOutputs + k];
    f.outputs[k] = o;
  }
  return f;
}

bool NeuralPredictor::any_non_finite() const {
  return !(all_finite(w1) && all_finite(b1) && all_finite(w2) && all_finite(b2));
}

void NeuralPredictor::remove_oldest_mae_point() {
  if (!mae_history.empty()) mae_history.erase(mae_history.begin());
}

PredictorOutput predictor_step(NeuralPredictor& p, const PredictorCycle& cycle) {
  PredictorOutput out;
  if (!p.enabled) return out;

  // A step time that is not a number advances nothing.
  p.clock_s += num::is_finite(cycle.step_s) ? static_cast<double>(cycle.step_s) : 0.0;

  train_due_samples(p, cycle);

  // A sample needs finite averages and features because training later subtracts the stored
  // averages. The GPU average is checked even without a GPU.
  bool storable = num::is_finite(cycle.cpu_temp_ema_c) && num::is_finite(cycle.gpu_temp_ema_c);
  for (float x : cycle.features) storable = storable && num::is_finite(x);
  if (storable) {
    // A full ring drops its oldest sample first, since push_back needs room.
    if (p.samples.full()) p.samples.pop_front();
    p.samples.push_back({cycle.features, p.clock_s, cycle.cpu_temp_ema_c, cycle.gpu_temp_ema_c});
  }

  const ForwardPass f = p.forward(cycle.features);
  // There is no forecast until at least one sample has trained, so the seeded weights are never
  // reported as a prediction.
  if (!all_finite(f.outputs) || p.samples_trained == 0) return out;

  out.cpu_forecast_valid = true;
  // The forecast is the current average plus the predicted change, such as 70 + 6.5 = 76.5, held
  // within 15..120.
  out.cpu_forecast_c = num::clamp(cycle.cpu_temp_ema_c + f.outputs[0], 15.0f, 120.0f);
  if (cycle.gpu_present) {
    out.gpu_forecast_valid = true;
    out.gpu_forecast_c = num::clamp(cycle.gpu_temp_ema_c + f.outputs[1], 15.0f, 120.0f);
  }

  // The bonuses stay gated below 120 trained samples, and while any relevant error average is 4 or
  // more or not a number.
  const bool gated = p.samples_trained < kMinTrainedForConfidence || !error_small(p.cpu_mae_c) ||
                     (cycle.gpu_present && !error_small(p.gpu_mae_c));
  if (!gated) {
    const float m = cycle.gpu_present ? num::max_num(p.cpu_mae_c, p.gpu_mae_c) : p.cpu_mae_c;
    const float maturity =
        num::min_num(static_cast<float>(p.samples_trained) / kFullConfidenceSteps, 1.0f);
    // For example, an error of 2 after 180 samples gives (1 - 0.5) x 0.75 = 0.375.
    out.confidence = num::clamp(1.0f - 0.25f * m, 0.0f, 1.0f) * maturity;
  }

  if (out.confidence > 0.0f) {
    // Only predicted warming raises a lead bonus. A forecast rise of 8 at confidence 0.5 gives 2
    // deg C, and the bonus is capped at 4.
    out.cpu_lead_bonus_c =
        num::clamp(0.5f * num::max_num(f.outputs[0], 0.0f) * out.confidence, 0.0f, 4.0f);
    if (cycle.gpu_present) {
      out.gpu_lead_bonus_c =
          num::clamp(0.5f * num::max_num(f.outputs[1], 0.0f) * out.confidence, 0.0f, 4.0f);
    }
    // A headroom output of 1 at full confidence gives 0.03, the limit in either direction.
    out.bandit_bonus = num::clamp(0.03f * f.outputs[2] * out.confidence, -0.03f, 0.03f);
  }
  return out;
}

}  // namespace corvane
