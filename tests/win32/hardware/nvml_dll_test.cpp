#include <windows.h>

#include <gtest/gtest.h>

#include "core/wide_string.h"
#include "hardware/nvml_controller.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/win32/win32_library_loader.h"
#include "support/fake_environment.h"
#include "support/hardware/win32_tool_harness.h"
#include "support/win32_temp_dir.h"

namespace corvane {
namespace {

using test::ScopedVariable;

// Splits the log at each line feed and drops the feeds; a missing or empty log gives no lines.
std::vector<std::string> lines_of(const std::string& path) {
  const std::string text = system_file_system().read_file(path).value_or("");
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

class NvmlDllTest : public ::testing::Test {
 protected:
  // Each call builds a new loader rooted at system_folder, replacing the fixture's previous one,
  // and binds through it with the fake environment.
  NvmlBinding bind(const std::string& system_folder) {
    loader = std::make_unique<Win32LibraryLoader>(system_folder);
    return bind_nvml(*loader, env, system_file_system());
  }

  test::Win32TempDir dir;
  std::string log = join_path(dir.path(), "nvml.log");
  ScopedVariable log_variable{"CORVANE_FAKE_NVML_LOG", log};
  test::FakeEnvironment env;
  std::unique_ptr<Win32LibraryLoader> loader;
};

TEST_F(NvmlDllTest, BindsThroughTheLoaderAndCallsTheDriver) {
  // The name arrives padded with spaces, and name() below returns it without them.
  ScopedVariable name("CORVANE_FAKE_NVML_NAME",
                      "  NVIDIA GeForce RTX 4090 Laptop GPU \xE2\x84\xA2 ");
  ScopedVariable reasons("CORVANE_FAKE_NVML_REASONS", "0x44");
  {
    NvmlBinding binding = bind(test::test_bin_dir());
    auto* gpu = std::get_if<NvmlController>(&binding);
    ASSERT_NE(gpu, nullptr) << std::get<NvmlError>(binding).text();
    EXPECT_EQ(gpu->name(), "NVIDIA GeForce RTX 4090 Laptop GPU \xE2\x84\xA2");
    EXPECT_EQ(gpu->max_graphics_mhz(), 2100u);
    EXPECT_TRUE(gpu->can_lock_clocks());
    unsigned int celsius = 0;
    EXPECT_EQ(gpu->temperature(celsius), nvml::kSuccess);
    EXPECT_EQ(celsius, 61u);
    EXPECT_EQ(gpu->utilization_pct(), 37u);
    EXPECT_EQ(gpu->graphics_clock_mhz(), 1455u);
    EXPECT_EQ(gpu->power_usage_mw(), 42500u);
    EXPECT_EQ(gpu->power_limit_mw(), 115000u);
    EXPECT_EQ(gpu->throttle_reasons(), 0x44u);
    EXPECT_EQ(gpu->set_locked_clocks({210, 600}), nvml::kSuccess);
  }
  EXPECT_EQ(lines_of(log),
            (std::vector<std::string>{
                "nvmlInit_v2", "nvmlDeviceGetCount_v2", "nvmlDeviceGetHandleByIndex_v2 0",
                "nvmlDeviceGetName 96", "nvmlDeviceGetMaxClockInfo 0", "nvmlDeviceGetTemperature 0",
                "nvmlDeviceGetCurrentClocksThrottleReasons", "nvmlDeviceSetGpuLockedClocks 210 600",
                "nvmlDeviceResetGpuLockedClocks", "nvmlShutdown"}));
  // The library was unloaded: its file can be deleted again.
  HMODULE still = GetModuleHandleW(L"nvml.dll");
  // A null module handle shows that nvml.dll is no longer loaded in this process.
  EXPECT_EQ(still, nullptr);
}

TEST_F(NvmlDllTest, ANewerDriverWithOnlyTheEventReasonsName) {
  ScopedVariable reasons("CORVANE_FAKE_NVML_REASONS", "0x1");
  // This folder's nvml.dll exports only the newer event-reasons name, and throttle_reasons uses
  // it.
  NvmlBinding binding = bind(join_path(test::test_bin_dir(), "nvml_event_reasons"));
  auto* gpu = std::get_if<NvmlController>(&binding);
  ASSERT_NE(gpu, nullptr) << std::get<NvmlError>(binding).text();
  EXPECT_EQ(gpu->throttle_reasons(), 0x1u);
  EXPECT_EQ(lines_of(log).back(), "nvmlDeviceGetCurrentClocksEventReasons");
}

TEST_F(NvmlDllTest, FallsBackToTheNvsmiFolder) {
  FileSystem& fs = system_file_system();
  const std::string nvsmi = join_path(join_path(dir.path(), "NVIDIA Corporation"), "NVSMI");
  ASSERT_TRUE(fs.create_directories(nvsmi).ok());
  const std::string source = join_path(test::test_bin_dir(), "nvml.dll");
  const std::string copy = join_path(nvsmi, "nvml.dll");
  // The to_wide temporaries live until the end of the full expression, so their data pointers stay
  // valid throughout CopyFileW.
  ASSERT_TRUE(CopyFileW(reinterpret_cast<const wchar_t*>(to_wide(source).data()),
                        reinterpret_cast<const wchar_t*>(to_wide(copy).data()), FALSE));
  env.program_files = dir.path();
  const std::string empty_system = join_path(dir.path(), "System32");
  ASSERT_TRUE(fs.create_directories(empty_system).ok());
  {
    NvmlBinding binding = bind(empty_system);
    EXPECT_TRUE(std::holds_alternative<NvmlController>(binding))
        << std::get<NvmlError>(binding).text();
  }
  // The variable of that name is not the known folder.
  env.program_files.reset();
  env.variables["ProgramFiles"] = dir.path();
  NvmlBinding none = bind(empty_system);
  ASSERT_TRUE(std::holds_alternative<NvmlError>(none));
  EXPECT_EQ(std::get<NvmlError>(none).text(),
            "NVML unavailable: nvml.dll not found in System32 or NVIDIA NVSMI directory");
}

TEST_F(NvmlDllTest, TheRealSystemFolderHasNoNvmlUnderWine) {
  // The loader rooted at the real system folder finds no nvml.dll under Wine, and the NVSMI
  // fallback finds none either.
  NvmlBinding binding = bind_nvml(system_library_loader(), env, system_file_system());
  ASSERT_TRUE(std::holds_alternative<NvmlError>(binding));
  EXPECT_EQ(std::get<NvmlError>(binding).text(),
            "NVML unavailable: nvml.dll not found in System32 or NVIDIA NVSMI directory");
}

TEST_F(NvmlDllTest, AFailingInitUnloadsWithoutShutdown) {
  ScopedVariable init("CORVANE_FAKE_NVML_INIT_RC", "9");
  NvmlBinding binding = bind(test::test_bin_dir());
  ASSERT_TRUE(std::holds_alternative<NvmlError>(binding));
  EXPECT_EQ(std::get<NvmlError>(binding).text(), "NVML nvmlInit_v2 failed (code 9)");
  // A failed init is followed by no other call, not even nvmlShutdown.
  EXPECT_EQ(lines_of(log), std::vector<std::string>{"nvmlInit_v2"});
}

}  // namespace
}  // namespace corvane
