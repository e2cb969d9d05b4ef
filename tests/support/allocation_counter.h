#pragma once
// Counts the test program's global allocations while a counter is alive, for the checks
// that a steady state does not touch the heap. Sanitizer builds keep their own allocator
// hooks: there counting is off and the checks skip.
//
//   if (!test::AllocationCounter::available()) GTEST_SKIP();
//   test::AllocationCounter counter;
//   ... steady work ...
//   EXPECT_EQ(counter.count(), 0);

namespace corvane::test {

class AllocationCounter {
 public:
  static bool available();

  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  // Allocations since the counter was made.
  long count() const;
};

}  // namespace corvane::test
