/*
 * Tests a multi-producer channel. Values arrive in the order they were sent, and a receive returns
 * Timeout while any sender lives and the queue is empty. It returns Disconnected only once every
 * sender is gone and the queue is drained, and a receiver blocked in recv_timeout wakes on that. A
 * send fails once the receiver is gone.
 */
#include "core/channel.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace corvane {
namespace {

using namespace std::chrono_literals;

// threaded
TEST(Channel, DeliversInOrder) {
  auto [tx, rx] = make_channel<int>();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(tx.send(i));
  for (int i = 0; i < 3; ++i) {
    auto got = rx.try_recv();
    ASSERT_EQ(got.status, RecvStatus::Value);
    EXPECT_EQ(*got.value, i);
  }
  EXPECT_EQ(rx.try_recv().status, RecvStatus::Timeout);
}

TEST(Channel, TimesOutWhileSendersLive) {
  auto [tx, rx] = make_channel<int>();
  EXPECT_EQ(rx.recv_timeout(5ms).status, RecvStatus::Timeout);
}

TEST(Channel, DisconnectsAfterLastSenderOnceDrained) {
  auto [tx, rx] = make_channel<int>();
  // A copied Sender counts as a separate live sender; reset drops only that one.
  Sender<int> copy = tx;
  tx.reset();
  EXPECT_EQ(rx.try_recv().status, RecvStatus::Timeout);  // the copy still lives
  copy.send(7);
  copy.reset();
  EXPECT_EQ(*rx.recv_timeout(1s).value, 7);
  EXPECT_EQ(rx.recv_timeout(1s).status, RecvStatus::Disconnected);
}

TEST(Channel, SendFailsWithoutReceiver) {
  Sender<int> tx;
  {
    auto pair = make_channel<int>();
    tx = pair.first;
  }
  EXPECT_FALSE(tx.send(1));
}

TEST(Channel, ManyProducersOneConsumer) {
  auto [tx, rx] = make_channel<int>();
  std::vector<std::thread> producers;
  for (int p = 0; p < 4; ++p) {
    // Each producer holds its own copy of the sender. The original is reset at 446 so that only
    // the producers keep the channel open; otherwise the receive loop would never see
    // Disconnected.
    producers.emplace_back([sender = tx] {
      for (int i = 0; i < 1000; ++i) sender.send(1);
    });
  }
  tx.reset();
  int total = 0;
  for (;;) {
    auto got = rx.recv_timeout(5s);
    if (got.status != RecvStatus::Value) {
      EXPECT_EQ(got.status, RecvStatus::Disconnected);
      break;
    }
    total += *got.value;
  }
  for (auto& t : producers) t.join();
  EXPECT_EQ(total, 4000);
}

TEST(Channel, BlockedReceiverWakesOnDisconnect) {
  auto [tx, rx] = make_channel<int>();
  // The sender is moved into the thread, so its reset there drops the last sender and has to wake
  // the receiver, which is waiting up to 10 s.
  std::thread dropper([sender = std::move(tx)]() mutable {
    std::this_thread::sleep_for(10ms);
    sender.reset();
  });
  EXPECT_EQ(rx.recv_timeout(10s).status, RecvStatus::Disconnected);
  dropper.join();
}

}  // namespace
}  // namespace corvane
