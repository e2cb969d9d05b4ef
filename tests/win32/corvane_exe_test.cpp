// corvane.exe end to end under Wine: the one-shot console runs.

#include <gtest/gtest.h>

#include "support/corvane_exe.h"

namespace corvane {
namespace {

TEST(CorvaneOneShot, ProbePrintsReportAndControlMode) {
  const ProcessResult result = test::run_corvane_exe({"--probe"});
  ASSERT_EQ(result.outcome, ProcessResult::Outcome::Exited) << result.error_text;
  EXPECT_EQ(result.exit_code, 0u);
  // rfind with a start position of 0 can only match at index 0, so this checks that the output
  // begins with the banner.
  EXPECT_EQ(result.std_out.rfind("=== Corvane Hardware & Thermal Probe ===", 0), 0u)
      << result.std_out;
  // Under Wine the power plan answers "not implemented" and there is no NVML.
  EXPECT_NE(result.std_out.find("PowrProf: available=false"), std::string::npos) << result.std_out;
  EXPECT_NE(result.std_out.find("GPU: No NVIDIA NVML GPU detected"), std::string::npos);
  const std::string tail = "\nDefault ControlMode: SIMULATION (READ-ONLY)\n";
  // Guards the unsigned subtraction below: with shorter output, size minus tail.size() would wrap
  // around and substr would throw instead of failing the check.
  ASSERT_GE(result.std_out.size(), tail.size());
  EXPECT_EQ(result.std_out.substr(result.std_out.size() - tail.size()), tail);
}

TEST(CorvaneOneShot, SafeStockWinsOverProbe) {
  const ProcessResult result = test::run_corvane_exe({"--probe", "--safe-stock"});
  ASSERT_EQ(result.outcome, ProcessResult::Outcome::Exited) << result.error_text;
  EXPECT_EQ(result.exit_code, 0u);
  // No "Probe" text at all shows that --safe-stock ran alone and the probe report was skipped.
  EXPECT_EQ(result.std_out.find("Probe"), std::string::npos) << result.std_out;
  // Either outcome passes: the exact success line on standard output, or standard error starting
  // with the warning prefix.
  const bool restored = result.std_out == "Corvane: Hardware restored to safe stock defaults.\n";
  const bool warned = result.std_err.rfind("Corvane: Safe stock restore warning: ", 0) == 0;
  EXPECT_TRUE(restored || warned) << result.std_out << result.std_err;
}

}  // namespace
}  // namespace corvane
