#include "startup/daemon_exit_wait.h"

#include <gtest/gtest.h>

#include <thread>

namespace corvane {
namespace {

using namespace std::chrono_literals;

// threaded
TEST(DaemonExitWaitThreads, ReturnsOnceTheDaemonDroppedItsEnd) {
  auto [tx, rx] = make_channel<DaemonCommand>();
  std::thread daemon([receiver = std::move(rx)]() mutable {
    auto got = receiver.recv_timeout(5s);
    EXPECT_EQ(got.status, RecvStatus::Value);
    EXPECT_NE(got.value->get<DaemonCommand::Shutdown>(), nullptr);
    // the receiver is destroyed as the thread ends
  });
  EXPECT_TRUE(shutdown_daemon_bounded(tx, 4000ms));
  daemon.join();
}

TEST(DaemonExitWaitThreads, GivesUpAfterTheLimit) {
  auto [tx, rx] = make_channel<DaemonCommand>();  // nobody ever receives
  EXPECT_FALSE(shutdown_daemon_bounded(tx, 60ms));
}

}  // namespace
}  // namespace corvane
