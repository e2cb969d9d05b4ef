/*
 * Checks ChildRegistry, which tracks running children between begin_start and finish_start.
 * close_and_end closes the registry, terminates every tracked child and then waits for each,
 * returning how many did not end. Once closed, begin_start fails and finish_start refuses its
 * child. FakeChild records each call into a shared Trace so the order of calls can be checked.
 */
#include "platform/child_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace corvane {
namespace {

struct Trace {
  std::vector<std::string> steps;
};

// wait_gone records only whether its timeout was positive ("1") and returns the fixed ends_ flag,
// so the fake plays a child that does or does not exit.
class FakeChild : public RunningChild {
 public:
  FakeChild(Trace& trace, std::string name, bool ends)
      : trace_(trace), name_(std::move(name)), ends_(ends) {}
  void terminate() override { trace_.steps.push_back("terminate " + name_); }
  bool wait_gone(std::chrono::milliseconds timeout) override {
    trace_.steps.push_back("wait " + name_ + " " + std::to_string(timeout.count() > 0));
    return ends_;
  }

 private:
  Trace& trace_;
  std::string name_;
  bool ends_;
};

// c is removed before closing, so it is neither terminated nor waited on. Every terminate comes
// before any wait, and only b fails to end, giving 1.
TEST(ChildRegistry, EndingTellsEveryRunningChildFirstThenWaitsAndCountsTheStubborn) {
  Trace trace;
  ChildRegistry registry;
  auto add = [&](std::shared_ptr<RunningChild> child) {
    EXPECT_TRUE(registry.begin_start());
    return registry.finish_start(std::move(child));
  };
  const auto a = add(std::make_shared<FakeChild>(trace, "a", true));
  const auto b = add(std::make_shared<FakeChild>(trace, "b", false));
  const auto c = add(std::make_shared<FakeChild>(trace, "c", true));
  // finish_start with no child returns no handle.
  EXPECT_FALSE(add(nullptr).has_value());  // a start that failed
  ASSERT_TRUE(a && b && c);
  registry.remove(*c);  // its run ended by itself

  EXPECT_EQ(registry.close_and_end(std::chrono::milliseconds(2000)), 1u);
  EXPECT_EQ(trace.steps,
            (std::vector<std::string>{"terminate a", "terminate b", "wait a 1", "wait b 1"}));
}

// Closing an empty registry returns 0 and marks it closed, after which begin_start is refused. A
// second close also returns 0 and touches nothing.
TEST(ChildRegistry, OnceClosedNoChildIsTrackedAndEndingAgainIsHarmless) {
  Trace trace;
  ChildRegistry registry;
  EXPECT_FALSE(registry.closed());
  EXPECT_EQ(registry.close_and_end(std::chrono::milliseconds(0)), 0u);
  EXPECT_TRUE(registry.closed());
  EXPECT_FALSE(registry.begin_start());
  EXPECT_EQ(registry.close_and_end(std::chrono::milliseconds(0)), 0u);
  EXPECT_TRUE(trace.steps.empty());
}

// A child being made while the program ends is refused once made: its maker ends it.
// threaded
TEST(ChildRegistry, EndingWaitsForAStartInProgressAndThenRefusesIt) {
  Trace trace;
  ChildRegistry registry;
  ASSERT_TRUE(registry.begin_start());
  std::thread maker([&] {
    while (!registry.closed()) std::this_thread::yield();
    // The pause keeps the start pending after closing has begun, so close_and_end meets an
    // unfinished start.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // ending now waits for this start
    // The late child is refused and never reaches the registry's terminate, which the empty trace
    // at the end confirms.
    EXPECT_FALSE(
        registry.finish_start(std::make_shared<FakeChild>(trace, "made late", true)).has_value());
  });
  EXPECT_EQ(registry.close_and_end(std::chrono::seconds(10)), 0u);
  maker.join();
  EXPECT_TRUE(trace.steps.empty());
}

}  // namespace
}  // namespace corvane
