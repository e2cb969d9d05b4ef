/*
 * Checks NeuralPredictor and predictor_step end to end: fixed seeded weights, the rectified
 * forward pass, sample ageing and training, clipped first-step gradients, the error averages, the
 * learning-curve history, the confidence gate and the forecasts. Each test builds its own
 * predictor. The clock advances only by the step_s of enabled steps. A stored sample trains once
 * it is 15 s old and is dropped once it is past 45 s, so the tests get their timing by choosing
 * step sizes. The helper constant_outputs zeroes every weight, which makes the outputs exactly the
 * output biases and the errors exactly predictable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "algo/neural_predictor.h"

namespace corvane {
namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Comparing raw bit patterns makes the seeded-weight checks exact, so no tolerance can hide a
// change in the initializer.
std::uint32_t bits_of(float v) {
  std::uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// FNV-1a over the bit patterns of all weights, w1 then w2.
std::uint64_t weight_checksum(const NeuralPredictor& p) {
  // Bytes are mixed low byte first, w1 before w2, so any change to any weight bit or to the weight
  // order moves the checksum.
  std::uint64_t h = 0xcbf29ce484222325ull;
  auto mix = [&](float v) {
    const std::uint32_t b = bits_of(v);
    for (int i = 0; i < 4; ++i) {
      h ^= (b >> (8 * i)) & 0xFFu;
      h *= 0x100000001b3ull;
    }
  };
  for (float v : p.w1) mix(v);
  for (float v : p.w2) mix(v);
  return h;
}

// Only step_s, the two temperature averages and GPU presence vary between tests; the features stay
// fixed. clock_gain_pct 1.5 is what the history points record.
PredictorCycle cycle(float step_s, float cpu_ema = 60.0f, float gpu_ema = 50.0f, bool gpu = false) {
  PredictorCycle c;
  c.step_s = step_s;
  c.features = {0.2f, 0.0f, 0.1f, 0.0f, 0.5f, 0.3f, 0.2f, 0.3f};
  c.cpu_temp_ema_c = cpu_ema;
  c.gpu_temp_ema_c = gpu_ema;
  c.gpu_present = gpu;
  c.headroom_target = 0.4f;
  c.clock_gain_pct = 1.5f;
  return c;
}

// A predictor whose outputs are its output biases (all weights zero).
NeuralPredictor constant_outputs(float cpu_delta, float gpu_delta, float headroom) {
  // b1 starts at zero, so with w1 zeroed every hidden unit is relu(0) = 0 and the outputs reduce
  // to b2.
  NeuralPredictor p(true);
  p.w1.fill(0.0f);
  p.w2.fill(0.0f);
  p.b2 = {cpu_delta, gpu_delta, headroom};
  return p;
}

// Pins the seeded initialization bit for bit; the last two loops check each weight stays within
// its scale bound.
TEST(NeuralPredictor, SeededWeightsAreFixed) {
  const NeuralPredictor p(false);
  EXPECT_EQ(bits_of(p.w1[0]), 0x3cb5e218u);   // 0.0222025365
  EXPECT_EQ(bits_of(p.w1[1]), 0xbd96403cu);   // -0.0733647048
  EXPECT_EQ(bits_of(p.w1[2]), 0x3d8acfdcu);   // 0.0677792728
  EXPECT_EQ(bits_of(p.w1[95]), 0xbddb3718u);  // -0.107038677
  EXPECT_EQ(bits_of(p.w2[0]), 0xbd8b7b85u);   // -0.0681066886
  EXPECT_EQ(bits_of(p.w2[1]), 0x3d1d9ca1u);   // 0.0384794511
  EXPECT_EQ(bits_of(p.w2[35]), 0x3c42591fu);  // 0.0118620684
  EXPECT_EQ(weight_checksum(p), 0x27afabcf7368c8e4ull);
  EXPECT_NEAR(p.weight_norm(), 0.78021803f, 1e-6f);
  for (float w : p.w1) EXPECT_LE(std::fabs(w), kW1Scale);
  for (float w : p.w2) EXPECT_LE(std::fabs(w), kW2Scale);
}

TEST(NeuralPredictor, NewPredictor) {
  const NeuralPredictor p(true);
  EXPECT_TRUE(p.enabled);
  EXPECT_TRUE(p.samples.empty());
  EXPECT_TRUE(p.mae_history.empty());
  EXPECT_GE(p.mae_history.capacity(), kMaeHistoryCapacity);
  EXPECT_EQ(p.samples_trained, 0u);
  EXPECT_EQ(p.clock_s, 0.0);
  // Starting errors of 5 keep 1 - 0.25 x 5 below zero, so confidence stays 0 until the averages
  // come down.
  EXPECT_EQ(p.cpu_mae_c, 5.0f);
  EXPECT_EQ(p.gpu_mae_c, 5.0f);
  for (float b : p.b1) EXPECT_EQ(b, 0.0f);
  for (float b : p.b2) EXPECT_EQ(b, 0.0f);
  EXPECT_FALSE(p.any_non_finite());
}

TEST(NeuralPredictor, ResetWeightsReseedsOnlyTheParameters) {
  NeuralPredictor p(true);
  // The CPU average rises 0.3 per one-second step, so samples ripen from the 16th step on and
  // training moves the weights off the seed.
  for (int i = 0; i < 40; ++i) predictor_step(p, cycle(1.0f, 60.0f + static_cast<float>(i) * 0.3f));
  ASSERT_GT(p.samples_trained, 0u);
  ASSERT_NE(weight_checksum(p), 0x27afabcf7368c8e4ull);
  const std::uint64_t trained = p.samples_trained;
  const float mae = p.cpu_mae_c;
  // reset_weights restores every parameter to the seed but keeps the trained count and error
  // averages; a disabled predictor serves as the reference because enabled does not change the
  // seeding.
  p.reset_weights();
  const NeuralPredictor fresh(false);
  EXPECT_EQ(p.w1, fresh.w1);
  EXPECT_EQ(p.w2, fresh.w2);
  EXPECT_EQ(p.b1, fresh.b1);
  EXPECT_EQ(p.b2, fresh.b2);
  EXPECT_EQ(p.samples_trained, trained);
  EXPECT_EQ(p.cpu_mae_c, mae);
}

TEST(NeuralPredictor, ForwardPassIsRectifiedThenLinear) {
  NeuralPredictor p = constant_outputs(0.0f, 0.0f, 0.0f);
  // w1 is indexed input-major (input i, hidden j at i x kPredictorHidden + j) and w2 hidden-major
  // (hidden j, output k at j x kPredictorOutputs + k).
  p.w1[0 * kPredictorHidden + 0] = 2.0f;   // x0 -> h0
  p.w1[1 * kPredictorHidden + 1] = -1.0f;  // x1 -> h1
  p.b1[2] = -0.5f;                         // h2 never active
  p.w2[0 * kPredictorOutputs + 0] = 3.0f;
  p.w2[1 * kPredictorOutputs + 1] = 5.0f;
  p.w2[2 * kPredictorOutputs + 2] = 7.0f;
  p.b2 = {0.25f, 0.0f, -1.0f};
  // Traced: h0 = relu(2 x 0.5) = 1, h1 = relu(-0.5) = 0, h2 = relu(-0.5) = 0; out0 = 3 x 1 + 0.25
  // = 3.25, out1 = 0, out2 = 7 x 0 - 1 = -1.
  const ForwardPass f = p.forward({0.5f, 0.5f, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(f.hidden[0], 1.0f);
  EXPECT_EQ(f.hidden[1], 0.0f);
  EXPECT_EQ(f.hidden[2], 0.0f);
  EXPECT_EQ(f.outputs[0], 3.25f);
  EXPECT_EQ(f.outputs[1], 0.0f);
  EXPECT_EQ(f.outputs[2], -1.0f);
}

TEST(NeuralPredictor, DisabledDoesNothing) {
  NeuralPredictor p(false);
  const PredictorOutput out = predictor_step(p, cycle(1.0f));
  EXPECT_EQ(out, PredictorOutput{});
  EXPECT_EQ(p.clock_s, 0.0);
  EXPECT_TRUE(p.samples.empty());
}

TEST(NeuralPredictor, SampleIsTrainedOnceFifteenSecondsOld) {
  NeuralPredictor p(true);
  // Fifteen one-second steps put the clock at 15, one second short of ripening the first sample.
  for (int i = 0; i < 15; ++i) predictor_step(p, cycle(1.0f));
  EXPECT_EQ(p.samples_trained, 0u);  // the first sample (clock 1) is 14 s old
  EXPECT_EQ(p.samples.size(), 15u);
  // The clock reaches 16 and exactly one sample trains. A forecast is given, but confidence is
  // still 0 because only one sample has trained.
  const PredictorOutput before = predictor_step(p, cycle(1.0f));
  EXPECT_EQ(p.samples_trained, 1u);
  EXPECT_TRUE(before.cpu_forecast_valid);
  EXPECT_EQ(before.confidence, 0.0f);
  ASSERT_EQ(p.mae_history.size(), 1u);
  EXPECT_EQ(p.mae_history[0].samples_trained, 1u);
  // Each trained sample appends one history point holding the cycle's clock_gain_pct and the
  // weight norm after the update.
  EXPECT_EQ(p.mae_history[0].clock_gain_pct, 1.5f);
  EXPECT_EQ(p.mae_history[0].weight_norm, p.weight_norm());
}

TEST(NeuralPredictor, SamplesOlderThanFortyFiveSecondsAreDropped) {
  NeuralPredictor p(true);
  predictor_step(p, cycle(1.0f));
  // The clock jumps to 51, so the first sample is 50 s old and is discarded untrained.
  predictor_step(p, cycle(50.0f));
  EXPECT_EQ(p.samples_trained, 0u);
  EXPECT_EQ(p.samples.size(), 1u);  // only the new one
}

TEST(NeuralPredictor, ClockStandsStillWhileDisabled) {
  NeuralPredictor p(true);
  predictor_step(p, cycle(1.0f));
  p.enabled = false;
  // The 100 disabled steps add nothing to the clock, so the sample from clock 1 needs 15 more
  // enabled seconds.
  for (int i = 0; i < 100; ++i) predictor_step(p, cycle(1.0f));
  p.enabled = true;
  for (int i = 0; i < 14; ++i) predictor_step(p, cycle(1.0f));
  EXPECT_EQ(p.samples_trained, 0u);
  predictor_step(p, cycle(1.0f));
  EXPECT_EQ(p.samples_trained, 1u);  // ripe after 15 s of enabled time
}

TEST(NeuralPredictor, StoreHoldsAtMost128) {
  NeuralPredictor p(true);
  // 200 steps of 0.05 s reach only clock 10, so nothing ripens. Keeping the newest 128 leaves step
  // 200 - 128 + 1 = 73 as the oldest.
  for (int i = 0; i < 200; ++i) predictor_step(p, cycle(0.05f));
  EXPECT_EQ(p.samples.size(), kPredictorSampleCapacity);
  EXPECT_EQ(p.samples_trained, 0u);
  EXPECT_NEAR(p.samples.front().time_s, 73 * 0.05, 1e-6);  // the 73rd step's sample
}

TEST(NeuralPredictor, NonFiniteInputsAreNotStored) {
  NeuralPredictor p(true);
  PredictorCycle c = cycle(1.0f);
  // A NaN feature, and then an infinite CPU average, each keep that cycle out of the store.
  c.features[3] = kNan;
  predictor_step(p, c);
  c = cycle(1.0f, kInf);
  predictor_step(p, c);
  EXPECT_TRUE(p.samples.empty());
}

TEST(NeuralPredictor, WorstCaseTrainsAllDueSamplesInOneStep) {
  NeuralPredictor p(true);
  // Samples stored at clock 0.1 .. 12.8; the 16 s jump makes every one of them ripe but none past
  // 45 s, so all train in a single call.
  for (int i = 0; i < 128; ++i) predictor_step(p, cycle(0.1f));
  ASSERT_EQ(p.samples.size(), 128u);
  predictor_step(p, cycle(16.0f, 62.0f));  // every stored sample 15.0 .. 27.8 s old
  EXPECT_EQ(p.samples_trained, 128u);
  EXPECT_EQ(p.mae_history.size(), 128u);
  EXPECT_EQ(p.samples.size(), 1u);
  EXPECT_FALSE(p.any_non_finite());
}

// The first step takes the absolute errors as they are; an error of 5 deg C enters the
// gradient as 2 (so it trains exactly like an error of 3) but the error average as 5.
TEST(NeuralPredictor, FirstStepErrorsAndClipping) {
  auto train_once = [](float error_c) {
    NeuralPredictor p(true);
    // The untrained model's outputs for these features, used to set targets that yield a chosen
    // error.
    const ForwardPass f = p.forward(cycle(1.0f).features);
    // The stored sample's CPU average is chosen so the target change is out0 - error.
    PredictorCycle store = cycle(1.0f, 60.0f - (f.outputs[0] - error_c));
    // Setting the headroom target to the model's own headroom output makes that error zero, so
    // only the CPU error drives the gradient.
    store.headroom_target = f.outputs[2];
    predictor_step(p, store);
    // Clock 1 + 15 = 16, so the stored sample is exactly 15 s old and trains in this call.
    PredictorCycle due = cycle(15.0f, 60.0f);
    due.headroom_target = f.outputs[2];
    predictor_step(p, due);
    EXPECT_EQ(p.samples_trained, 1u);
    return p;
  };
  const NeuralPredictor five = train_once(5.0f);
  const NeuralPredictor three = train_once(3.0f);
  EXPECT_NEAR(five.cpu_mae_c, 5.0f, 1e-4f);
  EXPECT_NEAR(three.cpu_mae_c, 3.0f, 1e-4f);
  EXPECT_EQ(five.gpu_mae_c, 0.0f);  // no GPU: set to 0 by the first step, then kept
  // Errors of 5 and 3 give bit-identical weights because both gradients are clipped to the same
  // value.
  EXPECT_EQ(five.w1, three.w1);
  EXPECT_EQ(five.w2, three.w2);
  EXPECT_EQ(five.b2, three.b2);
  EXPECT_LT(five.b2[0], 0.0f);  // a positive error lowers the output
  EXPECT_EQ(five.b2[1], 0.0f);  // no GPU: output 1 gets no gradient
}

// With all weights zero only the output biases learn, so the errors are known exactly:
// the first step sees an error of 10 (gradient clipped to 2, step 0.008 / 2), lowering
// output 0 by 0.008; the second sees 9.992 and blends it into the average.
TEST(NeuralPredictor, ErrorAverageBlendsAfterTheFirstStep) {
  // Fixed outputs: CPU delta 1, GPU delta 0, headroom 0.4, which equals cycle's headroom target.
  NeuralPredictor p = constant_outputs(1.0f, 0.0f, 0.4f);
  predictor_step(p, cycle(1.0f, 69.0f));  // stored: target change 60 - 69 = -9
  // A second sample with the same -9 target is stored at clock 2; it is still 14 s old when the
  // first one ripens.
  predictor_step(p, cycle(1.0f, 69.0f));
  // Clock 16: prediction 1 minus target -9 gives an error of 10. It is taken whole as the average,
  // and b2[0] drops by 0.008 to 0.992.
  predictor_step(p, cycle(14.0f, 60.0f));
  ASSERT_EQ(p.samples_trained, 1u);
  EXPECT_EQ(p.cpu_mae_c, 10.0f);
  EXPECT_FLOAT_EQ(p.b2[0], 0.992f);
  EXPECT_EQ(p.b2[1], 0.0f);
  EXPECT_EQ(p.b2[2], 0.4f);  // headroom error 0
  // Clock 17 ripens the second sample: prediction 0.992 against -9 gives 9.992, blended into the
  // average with weight 0.08.
  predictor_step(p, cycle(1.0f, 60.0f));
  ASSERT_EQ(p.samples_trained, 2u);
  EXPECT_NEAR(p.cpu_mae_c, 10.0f + 0.08f * (9.992f - 10.0f), 1e-5f);
  ASSERT_EQ(p.mae_history.size(), 2u);
  EXPECT_EQ(p.mae_history[0].cpu_mae_c, 10.0f);
  EXPECT_EQ(p.mae_history[1].cpu_mae_c, p.cpu_mae_c);
  // The norm stays 0 even though b2 moved, so weight_norm counts only w1 and w2.
  EXPECT_EQ(p.mae_history[1].weight_norm, 0.0f);
}

TEST(NeuralPredictor, LearningCurveHoldsTheLatest240Points) {
  NeuralPredictor p(true);
  // 300 one-second steps; a sample stored at step k ripens at step k + 15, so 285 train and the
  // history keeps the last 240, starting at 285 - 240 + 1 = 46.
  for (int i = 0; i < 300; ++i) {
    predictor_step(p, cycle(1.0f, 60.0f + 5.0f * std::sin(static_cast<float>(i) * 0.1f)));
  }
  ASSERT_EQ(p.samples_trained, 285u);
  ASSERT_EQ(p.mae_history.size(), kMaeHistoryCapacity);
  EXPECT_EQ(p.mae_history.front().samples_trained, 46u);
  EXPECT_EQ(p.mae_history.back().samples_trained, 285u);
  EXPECT_EQ(p.mae_history.back().cpu_mae_c, p.cpu_mae_c);
}

// The cases show a gate of 120 trained samples, a rise in confidence with more training up to 1 by
// 480, a cutoff at an error of 4, the worse of the CPU and GPU errors counting when a GPU is
// present, and 0 for any non-finite error.
TEST(NeuralPredictor, ConfidenceGate) {
  struct Case {
    std::uint64_t trained;
    float cpu_mae;
    float gpu_mae;
    bool gpu;
    float want;
  } cases[] = {
      {0, 0.0f, 0.0f, false, 0.0f},
      {119, 1.0f, 1.0f, true, 0.0f},
      {120, 3.99f, 0.0f, false, (1.0f - 0.25f * 3.99f) * 0.5f},
      {120, 4.0f, 0.0f, false, 0.0f},
      {180, 2.0f, 1.0f, true, 0.375f},
      {180, 1.0f, 2.0f, true, 0.375f},
      {480, 0.0f, 0.0f, true, 1.0f},
      {480, 1.0f, kNan, true, 0.0f},
      {480, 1.0f, 9.0f, false, 0.75f},  // without a GPU its error does not count
      {480, kInf, 1.0f, false, 0.0f},
  };
  for (const Case& c : cases) {
    NeuralPredictor p(true);
    p.samples_trained = c.trained;
    p.cpu_mae_c = c.cpu_mae;
    p.gpu_mae_c = c.gpu_mae;
    const PredictorOutput out = predictor_step(p, cycle(1.0f, 60.0f, 50.0f, c.gpu));
    EXPECT_FLOAT_EQ(out.confidence, c.want) << c.trained << " " << c.cpu_mae << " " << c.gpu_mae;
    // When confidence is 0, both bonuses must be zero.
    if (c.want == 0.0f) {
      EXPECT_EQ(out.cpu_lead_bonus_c, 0.0f);
      EXPECT_EQ(out.bandit_bonus, 0.0f);
    }
  }
}

// CPU forecast = 60 + delta and GPU forecast = 50 + delta; the CPU cases show limits of 120 (60 +
// 70) and 15 (60 - 60). Without a GPU its forecast is invalid and the headroom term is 0.
TEST(NeuralPredictor, ForecastsAndBonuses) {
  struct Case {
    float cpu_delta;
    float gpu_delta;
    float headroom;
    bool gpu;
    PredictorOutput want;
  } cases[] = {
      {10.0f, -3.0f, 0.5f, true, {true, 70.0f, true, 47.0f, 1.0f, 4.0f, 0.0f, 0.015f}},
      {-3.0f, 2.0f, -2.0f, true, {true, 57.0f, true, 52.0f, 1.0f, 0.0f, 1.0f, -0.03f}},
      {70.0f, 2.0f, 0.0f, false, {true, 120.0f, false, 0.0f, 1.0f, 4.0f, 0.0f, 0.0f}},
      {-60.0f, 2.0f, 0.0f, true, {true, 15.0f, true, 52.0f, 1.0f, 0.0f, 1.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    NeuralPredictor p = constant_outputs(c.cpu_delta, c.gpu_delta, c.headroom);
    // 480 trained samples and zero errors give confidence 1, so the outputs pass through unscaled.
    p.samples_trained = 480;
    p.cpu_mae_c = 0.0f;
    p.gpu_mae_c = 0.0f;
    EXPECT_EQ(predictor_step(p, cycle(1.0f, 60.0f, 50.0f, c.gpu)), c.want) << c.cpu_delta;
  }
}

TEST(NeuralPredictor, NonFiniteOutputGivesNoForecast) {
  // A NaN headroom output suppresses the whole output, including the finite CPU and GPU deltas.
  NeuralPredictor p = constant_outputs(1.0f, 1.0f, kNan);
  p.samples_trained = 480;
  p.cpu_mae_c = 0.0f;
  EXPECT_EQ(predictor_step(p, cycle(1.0f)), PredictorOutput{});
}

TEST(NeuralPredictor, BrokenWeightsAreReseededDuringTraining) {
  NeuralPredictor p(true);
  predictor_step(p, cycle(1.0f));
  // An infinite w1 and a nonzero b1 entry; the next training step notices the non-finite weight
  // and reseeds every parameter, b1 included.
  p.w1[5] = kInf;
  p.b1[0] = 1.0f;
  predictor_step(p, cycle(15.0f));
  const NeuralPredictor fresh(false);
  EXPECT_EQ(p.w1, fresh.w1);
  EXPECT_EQ(p.w2, fresh.w2);
  EXPECT_EQ(p.b1, fresh.b1);
  EXPECT_EQ(p.samples_trained, 0u);  // the broken step was not counted
  EXPECT_FALSE(p.any_non_finite());
}

TEST(NeuralPredictor, RemoveOldestMaePoint) {
  NeuralPredictor p(true);
  // Points are built as samples_trained first, then the remaining fields.
  p.mae_history.push_back({1, 1.0f, 1.0f, 0.0f, 0.5f});
  p.mae_history.push_back({2, 2.0f, 2.0f, 0.0f, 0.5f});
  p.remove_oldest_mae_point();
  ASSERT_EQ(p.mae_history.size(), 1u);
  EXPECT_EQ(p.mae_history[0].samples_trained, 2u);
  p.remove_oldest_mae_point();
  p.remove_oldest_mae_point();  // empty: nothing happens
  EXPECT_TRUE(p.mae_history.empty());
}

}  // namespace
}  // namespace corvane
