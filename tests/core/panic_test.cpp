/*
 * Death tests for the process-wide panic hook: it runs at most once, so a panic after
 * run_panic_hook_once prints only "hook:1:first". std::terminate also feeds the hook a message
 * starting "terminate called". An exception thrown by the hook does not escape
 * run_panic_hook_once.
 */
#include "core/panic.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace corvane {
namespace {

TEST(PanicDeathTest, RunsHookOnceThenAborts) {
  EXPECT_DEATH(
      {
        static int runs = 0;
        set_panic_hook([](std::string_view message) {
          ++runs;
          fprintf(stderr, "hook:%d:%.*s\n", runs, static_cast<int>(message.size()), message.data());
        });
        run_panic_hook_once("first");
        panic("second");
      },
      "hook:1:first");
}

TEST(PanicDeathTest, UncaughtExceptionFeedsTheHook) {
  EXPECT_DEATH(
      {
        set_panic_hook([](std::string_view message) {
          fprintf(stderr, "hooked:%.*s\n", static_cast<int>(message.size()), message.data());
        });
        std::terminate();
      },
      "hooked:terminate called");
}

TEST(PanicHook, ThrowingHookDoesNotEscape) {
  // The hook is cleared at the end so later tests in this process do not inherit a throwing hook.
  set_panic_hook([](std::string_view) { throw std::runtime_error("bad hook"); });
  EXPECT_TRUE(run_panic_hook_once("x"));
  EXPECT_FALSE(run_panic_hook_once("y"));  // once only
  clear_panic_hook();
}

}  // namespace
}  // namespace corvane
