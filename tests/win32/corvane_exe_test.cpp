// corvane.exe end to end under Wine: the one-shot console runs.

#include <gtest/gtest.h>

#include "platform/environment.h"
#include "platform/paths.h"
#include "platform/process_runner.h"

namespace corvane {
namespace {

ProcessResult run_corvane(std::vector<std::string> args) {
  const auto bin = system_environment().variable("CORVANE_TEST_BIN_DIR");
  EXPECT_TRUE(bin.has_value());
  ProcessRequest request;
  request.program = join_path(bin.value_or("."), "corvane.exe");
  request.arguments = std::move(args);
  request.timeout = std::chrono::milliseconds(60000);
  return system_process_runner().run(request);
}

TEST(CorvaneOneShot, ProbePrintsReportAndControlMode) {
  const ProcessResult result = run_corvane({"--probe"});
  ASSERT_EQ(result.outcome, ProcessResult::Outcome::Exited) << result.error_text;
  EXPECT_EQ(result.exit_code, 0u);
  EXPECT_EQ(result.std_out.rfind("=== Corvane Hardware & Thermal Probe ===", 0), 0u) << result.std_out;
  // Under Wine the power plan answers "not implemented" and there is no NVML.
  EXPECT_NE(result.std_out.find("PowrProf: available=false"), std::string::npos) << result.std_out;
  EXPECT_NE(result.std_out.find("GPU: No NVIDIA NVML GPU detected"), std::string::npos);
  const std::string tail = "\nDefault ControlMode: SIMULATION (READ-ONLY)\n";
  ASSERT_GE(result.std_out.size(), tail.size());
  EXPECT_EQ(result.std_out.substr(result.std_out.size() - tail.size()), tail);
}

TEST(CorvaneOneShot, SafeStockWinsOverProbe) {
  const ProcessResult result = run_corvane({"--probe", "--safe-stock"});
  ASSERT_EQ(result.outcome, ProcessResult::Outcome::Exited) << result.error_text;
  EXPECT_EQ(result.exit_code, 0u);
  EXPECT_EQ(result.std_out.find("Probe"), std::string::npos) << result.std_out;
  const bool restored = result.std_out == "Corvane: Hardware restored to safe stock defaults.\n";
  const bool warned = result.std_err.rfind("Corvane: Safe stock restore warning: ", 0) == 0;
  EXPECT_TRUE(restored || warned) << result.std_out << result.std_err;
}

}  // namespace
}  // namespace corvane
