/*
 * Tests how bind_nvml loads the NVML library, probes GPU 0 and returns either an NvmlController or
 * an NvmlError, and how that controller locks, resets and releases clocks. A FakeNvml and a
 * FakeNvmlLoader record every entry-point and load call, and the tests compare those logs with
 * exact sequences. Loading tries the system folder first, then an NVSMI folder under the known
 * Program Files path, which tests build on disk. Every failure must leave no library handle open,
 * and nvmlShutdown is called only once init has succeeded.
 */
#include "hardware/nvml_controller.h"

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "platform/posix/std_file_system.h"
#include "support/fake_environment.h"
#include "support/hardware/fake_nvml.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using test::FakeNvml;
using test::FakeNvmlLoader;

class NvmlBindingTest : public ::testing::Test {
 protected:
  NvmlBinding bind() { return bind_nvml(loader, env, files); }
  // Returns the error text, or "bound" when the variant holds a controller, so failed assertions
  // print why binding failed.
  static std::string error_of(const NvmlBinding& b) {
    const auto* e = std::get_if<NvmlError>(&b);
    return e ? e->text() : "bound";
  }

  FakeNvml nvml;
  FakeNvmlLoader loader;
  test::FakeEnvironment env;
  // A real file system, so the NVSMI fallback inspects directories and files the tests actually
  // create.
  StdFileSystem files;
};

TEST_F(NvmlBindingTest, BindsGpuZeroFromTheSystemFolder) {
  {
    NvmlBinding binding = bind();
    auto* gpu = std::get_if<NvmlController>(&binding);
    ASSERT_NE(gpu, nullptr) << error_of(binding);
    EXPECT_EQ(gpu->name(), "NVIDIA GeForce RTX 4060 Laptop GPU");
    EXPECT_EQ(gpu->max_graphics_mhz(), 2100u);
    EXPECT_FALSE(gpu->clocks_locked());
    EXPECT_TRUE(gpu->can_lock_clocks());
    // take_calls also empties the log, so the next check sees only what destruction adds; 96 is
    // the name buffer size the fake recorded.
    EXPECT_EQ(nvml.take_calls(), (std::vector<std::string>{"nvmlInit_v2", "nvmlDeviceGetCount_v2",
                                                           "nvmlDeviceGetHandleByIndex_v2 0",
                                                           "nvmlDeviceGetName 96"}));
  }
  EXPECT_EQ(nvml.calls, std::vector<std::string>{"nvmlShutdown"});
  EXPECT_EQ(loader.calls, (std::vector<std::string>{"load system nvml.dll", "unload"}));
  EXPECT_EQ(loader.open_handles, 0);
}

TEST_F(NvmlBindingTest, FallsBackToTheNvsmiFolder) {
  test::TempDir program_files;
  const std::string folder =
      join_path(join_path(program_files.path(), "NVIDIA Corporation"), "NVSMI");
  ASSERT_TRUE(files.create_directories(folder).ok());
  const std::string dll = join_path(folder, "nvml.dll");
  // Any regular file will do: the fake loader decides loadability by matching loadable_path, not
  // by the file's contents.
  ASSERT_TRUE(files.write_file(dll, "MZ", false).ok());
  env.program_files = program_files.path();
  // The system-folder load now fails, and only this exact path will load.
  loader.in_system_folder = false;
  loader.loadable_path = dll;

  NvmlBinding binding = bind();
  EXPECT_TRUE(std::holds_alternative<NvmlController>(binding)) << error_of(binding);
  EXPECT_EQ(loader.calls, (std::vector<std::string>{"load system nvml.dll", "load " + dll}));
}

// %ProgramFiles% is the user's to set, for the elevated copy too: only the known folder
// counts, and without one (or with a relative one) nothing but System32 is tried.
TEST_F(NvmlBindingTest, TheProgramFilesVariableIsNeverUsed) {
  test::TempDir planted;
  const std::string folder = join_path(join_path(planted.path(), "NVIDIA Corporation"), "NVSMI");
  ASSERT_TRUE(files.create_directories(folder).ok());
  const std::string dll = join_path(folder, "nvml.dll");
  ASSERT_TRUE(files.write_file(dll, "MZ", false).ok());
  loader.in_system_folder = false;
  loader.loadable_path = dll;
  const std::string relative = "NVIDIA Corporation";
  // Neither a missing known folder nor a relative one may let the planted variable path be tried;
  // only the system attempt is logged.
  for (const std::optional<std::string>& known :
       {std::optional<std::string>(), std::optional<std::string>(relative)}) {
    env.variables["ProgramFiles"] = planted.path();
    env.program_files = known;
    // Cleared each pass so every iteration checks only its own load attempts.
    loader.calls.clear();
    EXPECT_EQ(error_of(bind()),
              "NVML unavailable: nvml.dll not found in System32 or NVIDIA NVSMI directory");
    EXPECT_EQ(loader.calls, (std::vector<std::string>{"load system nvml.dll"}));
  }
}

TEST_F(NvmlBindingTest, NeitherFolderHoldsTheLibrary) {
  loader.in_system_folder = false;
  EXPECT_EQ(error_of(bind()),
            "NVML unavailable: nvml.dll not found in System32 or NVIDIA NVSMI directory");

  // A folder named nvml.dll is not a library.
  test::TempDir program_files;
  const std::string folder = join_path(
      join_path(join_path(program_files.path(), "NVIDIA Corporation"), "NVSMI"), "nvml.dll");
  ASSERT_TRUE(files.create_directories(folder).ok());
  env.program_files = program_files.path();
  loader.loadable_path = folder;
  EXPECT_EQ(error_of(bind()),
            "NVML unavailable: nvml.dll not found in System32 or NVIDIA NVSMI directory");
  // The directory named nvml.dll never reaches the loader, so the system attempt stays the last
  // call.
  EXPECT_EQ(loader.calls.back(), "load system nvml.dll");
}

TEST_F(NvmlBindingTest, FailuresUnloadTheLibraryAndShutDownOnlyAfterInit) {
  struct Case {
    std::function<void(FakeNvml&, FakeNvmlLoader&)> setup;
    std::string error;
    bool shut_down;
  };
  // A missing nvmlShutdown and a failed init both stop before a successful init, so no shutdown;
  // every later failure must shut down. A null handle fails with code 0 even though the call
  // itself succeeded.
  const std::vector<Case> cases{
      {[](FakeNvml&, FakeNvmlLoader& l) { l.missing = {"nvmlShutdown"}; },
       "NVML unavailable: nvmlShutdown missing: The specified procedure could not be found. (os "
       "error 127)",
       false},
      {[](FakeNvml& n, FakeNvmlLoader&) { n.init_rc = 9; }, "NVML nvmlInit_v2 failed (code 9)",
       false},
      {[](FakeNvml& n, FakeNvmlLoader&) { n.count_rc = 999; },
       "NVML nvmlDeviceGetCount_v2 failed (code 999)", true},
      {[](FakeNvml& n, FakeNvmlLoader&) { n.count = 0; },
       "NVML unavailable: No NVIDIA GPUs detected by NVML", true},
      {[](FakeNvml& n, FakeNvmlLoader&) { n.handle_rc = 2; },
       "NVML nvmlDeviceGetHandleByIndex_v2 failed (code 2)", true},
      {[](FakeNvml& n, FakeNvmlLoader&) { n.null_handle = true; },
       "NVML nvmlDeviceGetHandleByIndex_v2 failed (code 0)", true},
  };
  for (const Case& c : cases) {
    // Fresh fakes per case, so calls and open handles never carry over; env and files are shared
    // from the fixture.
    FakeNvml fresh;
    FakeNvmlLoader fresh_loader;
    c.setup(fresh, fresh_loader);
    NvmlBinding binding = bind_nvml(fresh_loader, env, files);
    EXPECT_EQ(error_of(binding), c.error);
    EXPECT_EQ(fresh_loader.open_handles, 0) << c.error;
    const auto& calls = fresh.calls;
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "nvmlShutdown") != calls.end(), c.shut_down)
        << c.error;
  }
}

TEST_F(NvmlBindingTest, NameIsCutAtItsNulTrimmedOrReplacedWhenTheQueryFails) {
  // 95 characters plus the NUL fill the 96-byte buffer exactly, and the whole name comes back.
  nvml.name = std::string(95, 'N');
  {
    NvmlBinding binding = bind();
    EXPECT_EQ(std::get<NvmlController>(binding).name(), std::string(95, 'N'));
  }
  // Surrounding spaces and the newline are trimmed, and the invalid 0xFF byte becomes the UTF-8
  // replacement character.
  nvml.name = "  GeForce \xFF GPU \n";
  {
    NvmlBinding binding = bind();
    EXPECT_EQ(std::get<NvmlController>(binding).name(), "GeForce \xEF\xBF\xBD GPU");
  }
  // A failed name query still binds, with a fixed fallback name.
  nvml.name_rc = 3;
  {
    NvmlBinding binding = bind();
    EXPECT_EQ(std::get<NvmlController>(binding).name(), "NVIDIA GPU");
  }
}

TEST_F(NvmlBindingTest, OptionalEntryPointsMayBeMissing) {
  // Binding must succeed without these three entry points.
  loader.missing = {"nvmlDeviceGetCurrentClocksThrottleReasons", "nvmlDeviceGetMaxClockInfo",
                    "nvmlDeviceSetGpuLockedClocks"};
  nvml.reasons = 0x44;
  NvmlBinding binding = bind();
  auto& gpu = std::get<NvmlController>(binding);
  // The usable maximum reads 0 while the reported maximum is absent.
  EXPECT_EQ(gpu.max_graphics_mhz(), 0u);
  EXPECT_EQ(gpu.reported_max_graphics_mhz(), std::nullopt);
  EXPECT_EQ(gpu.throttle_reasons(), 0x44u);  // through the newer name
  EXPECT_FALSE(gpu.can_lock_clocks());
  // Without the lock entry point, set_locked_clocks gives nullopt rather than an NVML return code.
  EXPECT_FALSE(gpu.would_lock({210, 600}));
  EXPECT_EQ(gpu.set_locked_clocks({210, 600}), std::nullopt);
}

TEST_F(NvmlBindingTest, LockedClocksAreSetOncePerRangeAndResetWhileLocked) {
  NvmlBinding binding = bind();
  auto& gpu = std::get<NvmlController>(binding);
  // Drops the bind-time calls so only clock calls are compared.
  nvml.calls.clear();
  EXPECT_EQ(gpu.reset_locked_clocks(), nvml::kSuccess);  // nothing locked: no call
  EXPECT_EQ(gpu.set_locked_clocks({210, 600}), nvml::kSuccess);
  EXPECT_EQ(gpu.set_locked_clocks({210, 600}), nvml::kSuccess);  // same range: skipped
  EXPECT_EQ(gpu.last_locked_range(), (ClockRange{210, 600}));
  // NVML code 4 is the no-permission error; after it the controller still counts as locked, so the
  // next reset retries.
  nvml.reset_rc = 4;
  EXPECT_EQ(gpu.reset_locked_clocks(), nvml::kErrorNoPermission);
  EXPECT_TRUE(gpu.clocks_locked());  // tried again next time
  // Not-supported is treated as final: the locked state and the last range are cleared.
  nvml.reset_rc = nvml::kErrorNotSupported;
  EXPECT_EQ(gpu.reset_locked_clocks(), nvml::kErrorNotSupported);
  EXPECT_FALSE(gpu.clocks_locked());
  EXPECT_EQ(gpu.last_locked_range(), std::nullopt);
  // One set call, because the repeated range was skipped; the first reset made no call because
  // nothing was locked.
  EXPECT_EQ(nvml.take_calls(), (std::vector<std::string>{"nvmlDeviceSetGpuLockedClocks 210 600",
                                                         "nvmlDeviceResetGpuLockedClocks",
                                                         "nvmlDeviceResetGpuLockedClocks"}));
}

// Only the controller last moved into resets and shuts down; moved-from objects add no calls when
// destroyed.
TEST_F(NvmlBindingTest, DroppingWhileLockedResetsBeforeShutdownAndMovesOwnNothing) {
  {
    NvmlBinding binding = bind();
    NvmlController gpu = std::move(std::get<NvmlController>(binding));
    ASSERT_EQ(gpu.set_locked_clocks({210, 900}), nvml::kSuccess);
    NvmlController moved = std::move(gpu);
    // Cleared so the log holds only what destruction does, in order.
    nvml.calls.clear();
  }
  EXPECT_EQ(nvml.calls,
            (std::vector<std::string>{"nvmlDeviceResetGpuLockedClocks", "nvmlShutdown"}));
  EXPECT_EQ(loader.open_handles, 0);
}

}  // namespace
}  // namespace corvane
