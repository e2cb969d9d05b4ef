/*
 * Tests RepaintHandle, a shared slot that can be copied out before the window exists and filled
 * once later. Every copy then reaches the bound callback and native handle. Only the first fill
 * succeeds. After detach, nothing is posted and the native handle reads as empty, though the slot
 * still counts as filled. The threaded test checks that no callback starts after detach has
 * returned, even while four threads are posting.
 */
#include "core/repaint_handle.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace corvane {
namespace {

// threaded
TEST(RepaintHandle, EmptyUntilFilledThenEveryCopyReachesTheWindow) {
  std::vector<WindowSignal> received;
  RepaintHandle empty;
  // The copy shares the slot with empty, which is why filling empty at 612 later lets daemon_copy
  // reach the window.
  RepaintHandle daemon_copy = empty;  // handed out before the window exists
  daemon_copy.request_repaint();      // goes nowhere
  EXPECT_FALSE(daemon_copy.filled());
  EXPECT_FALSE(daemon_copy.native_handle());

  RepaintHandle window =
      RepaintHandle::bound_to([&](WindowSignal s) { received.push_back(s); }, 0x1234);
  EXPECT_TRUE(empty.fill(window));
  EXPECT_FALSE(empty.fill(window));  // once
  EXPECT_FALSE(empty.fill(RepaintHandle::bound_to([](WindowSignal) {}, 7)));
  daemon_copy.request_repaint();
  daemon_copy.raise_window();
  EXPECT_EQ(received, (std::vector<WindowSignal>{WindowSignal::Repaint, WindowSignal::Raise}));
  EXPECT_EQ(daemon_copy.native_handle(), std::uintptr_t{0x1234});
}

TEST(RepaintHandle, AfterDetachNothingIsPosted) {
  int posted = 0;
  RepaintHandle window = RepaintHandle::bound_to([&](WindowSignal) { ++posted; }, 1);
  RepaintHandle copy;
  copy.fill(window);
  window.detach();
  copy.request_repaint();
  copy.raise_window();
  EXPECT_EQ(posted, 0);
  EXPECT_FALSE(copy.native_handle());
  EXPECT_TRUE(copy.filled());
}

TEST(RepaintHandle, ManyThreadsPostWhileTheWindowGoesAway) {
  std::atomic<int> posted{0};
  std::atomic<bool> detached{false};
  std::atomic<int> after_detach{0};
  RepaintHandle window = RepaintHandle::bound_to(
      [&](WindowSignal) {
        posted.fetch_add(1);
        if (detached.load()) after_detach.fetch_add(1);
      },
      1);
  RepaintHandle shared;
  std::vector<std::thread> threads;
  std::atomic<bool> go{false};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      while (!go.load()) std::this_thread::yield();
      for (int i = 0; i < 2000; ++i) shared.request_repaint();
    });
  }
  shared.fill(window);
  go.store(true);
  while (posted.load() < 100) std::this_thread::yield();
  window.detach();
  detached.store(true);
  for (std::thread& t : threads) t.join();
  // detached is set only after detach returns, so any callback counted here would have started
  // after detach.
  EXPECT_EQ(after_detach.load(), 0);
  EXPECT_GE(posted.load(), 100);
}

}  // namespace
}  // namespace corvane
