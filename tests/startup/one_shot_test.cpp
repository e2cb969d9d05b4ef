#include "startup/one_shot.h"

#include <gtest/gtest.h>

#include "support/hardware/hardware_rig.h"

namespace corvane {
namespace {

class RecordingConsole : public ConsoleWriter {
 public:
  explicit RecordingConsole(std::vector<std::string>& journal) : journal_(journal) {}
  void out(std::string_view text) override {
    out_text += text;
    journal_.push_back("print");
  }
  void err(std::string_view text) override {
    err_text += text;
    journal_.push_back("print");
  }
  std::string out_text;
  std::string err_text;

 private:
  std::vector<std::string>& journal_;
};

class OneShotTest : public ::testing::Test {
 protected:
  std::function<void()> watchdog_hook() {
    return [this] { rig.journal.push_back("watchdog marked clean"); };
  }

  test::HardwareRig rig;
  RecordingConsole console{rig.journal};
};

TEST_F(OneShotTest, SafeStockRestoresMarksTheWatchdogCleanThenPrints) {
  rig.snapshots->stored =
      BaselineSnapshot{false, "", std::nullopt, true, true, 1};  // a lock left behind
  EXPECT_EQ(run_safe_stock(rig.config_with_ryzenadj(), console, rig.services(), watchdog_hook()),
            0);
  EXPECT_EQ(console.out_text, "Corvane: Hardware restored to safe stock defaults.\n");
  EXPECT_EQ(console.err_text, "");
  const auto journal = rig.take_journal();
  const std::vector<std::string> tail{"nvmlDeviceResetGpuLockedClocks",
                                      "run ryzenadj.exe --set-coall=0",
                                      "save override=0 gpu=0 ryzenadj=0",
                                      "watchdog marked clean",
                                      "print",
                                      "nvmlShutdown"};
  ASSERT_GE(journal.size(), tail.size());
  EXPECT_EQ(std::vector<std::string>(journal.end() - tail.size(), journal.end()), tail);
}

TEST_F(OneShotTest, SafeStockWarningsGoToStandardError) {
  // A lock left behind: its reset changes the file, whose save fails.
  rig.snapshots->stored = BaselineSnapshot{false, "", std::nullopt, true, false, 1};
  rig.snapshots->failing_saves = -1;
  EXPECT_EQ(run_safe_stock(AppConfig{}, console, rig.services(), watchdog_hook()), 0);
  EXPECT_EQ(console.out_text, "");
  EXPECT_EQ(console.err_text,
            "Corvane: Safe stock restore warning: Failed to write temp snapshot "
            "baseline_snapshot.json.tmp: "
            "Disk full\n");
}

TEST_F(OneShotTest, SafeStockAfterAnUncleanExitRecoversFirst) {
  rig.snapshots->stored = BaselineSnapshot{true, "", std::nullopt, false, false, 1};
  EXPECT_EQ(run_safe_stock(AppConfig{}, console, rig.services(), watchdog_hook()), 0);
  EXPECT_EQ(console.out_text, "Corvane: Hardware restored to safe stock defaults.\n");
  EXPECT_FALSE(rig.snapshots->stored->active_override);
}

TEST_F(OneShotTest, ProbePrintsTheReportAndTheConfiguredMode) {
  rig.libraries.in_system_folder = false;
  AppConfig config;
  config.tuning.control_mode = ControlMode::LiveHardware;
  EXPECT_EQ(run_probe(config, console, rig.services()), 0);
  EXPECT_EQ(console.out_text,
            "=== Corvane Hardware & Thermal Probe ===\n"
            "Elevated (Admin): true\n"
            "CPU: AMD Ryzen 7 7840HS w/ Radeon 780M Graphics\n"
            "CPU Clock: 3200 / 3200 MHz (limit 3200 MHz) | Load: 0.0%\n"
            "CPU Temp: 39.0 \xC2\xB0"
            "C [Thermal Estimator (Est.) | estimated=true]\n"
            "PowrProf: available=true | write_permitted=true\n"
            "NVML: loaded=false | write_permitted=false | GPU: No NVIDIA NVML GPU detected\n"
            "RyzenAdj: configured=false | verified=false\n"
            "Boot Recovery Triggered: false\n"
            "\n"
            "Default ControlMode: LIVE HARDWARE\n");
  EXPECT_EQ(console.err_text, "");

  RecordingConsole simulation{rig.journal};
  (void)run_probe(AppConfig{}, simulation, rig.services());
  EXPECT_NE(simulation.out_text.find("\n\nDefault ControlMode: SIMULATION (READ-ONLY)\n"),
            std::string::npos);
}

TEST_F(OneShotTest, ProbeIsReadOnlyEvenAfterAnUncleanExit) {
  const BaselineSnapshot left{true, "", std::nullopt, true, true, 1};
  rig.snapshots->stored = left;
  EXPECT_EQ(run_probe(rig.config_with_ryzenadj(), console, rig.services()), 0);
  EXPECT_NE(console.out_text.find("Boot Recovery Triggered: false\n"), std::string::npos);
  EXPECT_EQ(*rig.snapshots->stored, left);
  EXPECT_TRUE(rig.snapshots->saves.empty());
  for (const auto& entry : rig.take_journal()) {
    EXPECT_TRUE(entry == "nvmlInit_v2" || entry == "PowerGetActiveScheme" ||
                entry == "nvmlShutdown" || entry == "print")
        << entry;
  }
}

}  // namespace
}  // namespace corvane
