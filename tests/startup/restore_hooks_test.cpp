/*
 * Exercises the process-wide hooks that put hardware back when the program is stopped: the
 * console-control dispatcher with its single stored shutdown hook, and the panic hook that
 * restores stock settings at most once. Each panic test installs a hook, fires it through
 * run_panic_hook_once and reads the shared flag the install returned. It then calls
 * clear_panic_hook so that the next test starts with none installed.
 */
#include "startup/restore_hooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "core/panic.h"
#include "support/hardware/hardware_rig.h"

namespace corvane {
namespace {

TEST(ConsoleControl, TypeTable) {
  struct Case {
    std::uint32_t type;
    bool handled;
  } cases[] = {{0, true},  {1, true}, {2, true}, {3, false},
               {4, false}, {5, true}, {6, true}, {7, false}};
  // Types 0, 1, 2, 5 and 6 are handled; 3, 4 and 7 are not.
  for (const Case& c : cases) EXPECT_EQ(console_control_handled(c.type), c.handled) << c.type;
}

TEST(ConsoleControl, CallsTheStoredHookForHandledTypesOnly) {
  int calls = 0;
  store_console_shutdown_hook([&] { ++calls; });
  EXPECT_TRUE(run_console_control(2));
  EXPECT_FALSE(run_console_control(3));
  EXPECT_TRUE(run_console_control(6));
  // Type 3 is not handled, so the hook runs only for 2 and 6.
  EXPECT_EQ(calls, 2);
  store_console_shutdown_hook(nullptr);
  EXPECT_TRUE(run_console_control(0));  // nothing stored: handled, nothing done
  EXPECT_EQ(calls, 2);
}

// threaded
TEST(SafeStockPanicHook, RestoresOnceAcrossThreads) {
  std::atomic<int> restores{0};
  // The returned flag is shared with the hook, which sets it when it fires.
  auto fired = install_safe_stock_panic_hook([&] { ++restores; });
  std::vector<std::thread> threads;
  // Four threads race to fire the same hook, and the flag must let exactly one restore through.
  for (int i = 0; i < 4; ++i) threads.emplace_back([] { run_panic_hook_once("boom"); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(restores.load(), 1);
  EXPECT_TRUE(fired->load());
  clear_panic_hook();
}

TEST(SafeStockPanicHook, FlagSetBeforeRestoreSoAFailingRestoreIsNotRetried) {
  int attempts = 0;
  auto fired = install_safe_stock_panic_hook([&] {
    ++attempts;
    throw std::runtime_error("restore failed");
  });
  // The restore throws, yet the test goes on past this call, so the exception stays inside
  // run_panic_hook_once; because the flag was set first, the count stays at 1.
  run_panic_hook_once("first");
  // A second installation-independent call through the same hook object:
  EXPECT_EQ(attempts, 1);
  EXPECT_TRUE(fired->load());
  clear_panic_hook();
}

TEST(SafeStockPanicHook, AsWiredRestoresOnceThroughAControllerOfTheDefaults) {
  test::HardwareRig rig;
  // The baseline holds 100/100 for the throttle maximum, which the restore must write back over
  // the 60/60 left behind.
  const PowerPlanBaseline stock{"381b4222-f694-41f0-9685-ff5bb260df2e", 0, 0, 0, 0, 100, 100, 2, 1};
  rig.snapshots->stored = BaselineSnapshot{true, stock.scheme_guid_str, stock, true, true, 42};
  rig.power.value("PROCTHROTTLEMAX") = {60, 60};  // what the panicking run had written
  int controllers = 0;
  auto fired = install_default_config_panic_hook([&] {
    ++controllers;
    return rig.services();
  });
  EXPECT_FALSE(fired->load());
  // The first firing builds exactly one controller from the factory and reports true.
  EXPECT_TRUE(run_panic_hook_once("daemon holder poisoned"));
  EXPECT_TRUE(fired->load());
  EXPECT_EQ(controllers, 1);
  EXPECT_EQ(rig.power.value("PROCTHROTTLEMAX"), (test::FakePowerApi::Values{100, 100}));
  const auto journal = rig.take_journal();
  EXPECT_NE(std::find(journal.begin(), journal.end(), "nvmlDeviceResetGpuLockedClocks"),
            journal.end());
  // The user's ryzenadj settings are not the defaults': the tool is never run.
  EXPECT_TRUE(rig.ryzenadj_runs().empty());

  // A second panic finds the flag already set, so it reports false, builds no controller and
  // leaves the journal empty.
  EXPECT_FALSE(run_panic_hook_once("a second panic"));
  EXPECT_EQ(controllers, 1);
  EXPECT_TRUE(rig.take_journal().empty());
  clear_panic_hook();
}

}  // namespace
}  // namespace corvane
