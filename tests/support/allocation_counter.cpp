/*
 * Replaces the global operator new and operator delete with malloc and free wrappers that add one
 * to an atomic count for each new while counting is switched on. Constructing an AllocationCounter
 * zeroes the count and then switches counting on, and destroying it switches counting off. All
 * counters share the same two globals. Under address or thread sanitizers the replacement is
 * compiled out, and available() reports false.
 */
#include "support/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define CORVANE_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define CORVANE_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef CORVANE_COUNT_ALLOCATIONS
#define CORVANE_COUNT_ALLOCATIONS 1
#endif

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

#if CORVANE_COUNT_ALLOCATIONS
void* operator new(std::size_t size) {
  if (g_counting.load(std::memory_order_relaxed)) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
  }
  // A zero-byte request asks malloc for one byte, so each new still returns a distinct non-null
  // pointer.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// These replace the global pair together, so malloc and free do match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
#endif

namespace corvane::test {

bool AllocationCounter::available() { return CORVANE_COUNT_ALLOCATIONS != 0; }

AllocationCounter::AllocationCounter() {
  // The count is reset before counting is switched on, so count() starts at zero.
  g_allocations = 0;
  g_counting = true;
}

AllocationCounter::~AllocationCounter() { g_counting = false; }

long AllocationCounter::count() const { return g_allocations.load(); }

}  // namespace corvane::test
