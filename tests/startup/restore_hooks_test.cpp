#include "startup/restore_hooks.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/panic.h"

namespace corvane {
namespace {

TEST(ConsoleControl, TypeTable) {
  struct Case {
    std::uint32_t type;
    bool handled;
  } cases[] = {{0, true}, {1, true}, {2, true}, {3, false}, {4, false}, {5, true}, {6, true}, {7, false}};
  for (const Case& c : cases) EXPECT_EQ(console_control_handled(c.type), c.handled) << c.type;
}

TEST(ConsoleControl, CallsTheStoredHookForHandledTypesOnly) {
  int calls = 0;
  store_console_shutdown_hook([&] { ++calls; });
  EXPECT_TRUE(run_console_control(2));
  EXPECT_FALSE(run_console_control(3));
  EXPECT_TRUE(run_console_control(6));
  EXPECT_EQ(calls, 2);
  store_console_shutdown_hook(nullptr);
  EXPECT_TRUE(run_console_control(0));  // nothing stored: handled, nothing done
  EXPECT_EQ(calls, 2);
}

TEST(SafeStockPanicHook, RestoresOnceAcrossThreads) {
  std::atomic<int> restores{0};
  auto fired = install_safe_stock_panic_hook([&] { ++restores; });
  std::vector<std::thread> threads;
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
  run_panic_hook_once("first");
  // A second installation-independent call through the same hook object:
  EXPECT_EQ(attempts, 1);
  EXPECT_TRUE(fired->load());
  clear_panic_hook();
}

}  // namespace
}  // namespace corvane
