#include "ui/access/access_event_pump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr AccessId kSlider = 7;

std::shared_ptr<const AccessSnapshot> frame_with(double value) {
  AccessTree tree;
  AccessNode slider;
  slider.id = kSlider;
  slider.role = AccessRole::Slider;
  slider.label = "UI Scale (%)";
  slider.numeric_value = value;
  tree.add(slider);
  return AccessSnapshot::make(tree, 1.0f, 0);
}

double value_in(const AccessSnapshot& s) { return s.find(kSlider)->numeric_value.value_or(-1.0); }

// A client on the far side of the events: it records each delivery and, while held, does
// not return from one (a reader that stopped in the middle of a walk).
struct StuckClient {
  std::mutex mutex;
  std::condition_variable changed;
  bool held = true;
  int entered = 0;
  std::vector<std::pair<double, double>> deliveries;  // before and now of each

  void deliver(const AccessSnapshot& before, const AccessSnapshot& now) {
    std::unique_lock lock(mutex);
    deliveries.emplace_back(value_in(before), value_in(now));
    ++entered;
    changed.notify_all();
    changed.wait(lock, [&] { return !held; });
  }
  // Liveness bounds only: a pump that never delivers fails instead of hanging the run.
  bool wait_for_deliveries(int n, std::chrono::milliseconds bound = 30s) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, bound, [&] { return entered >= n; });
  }
  void release() {
    std::lock_guard lock(mutex);
    held = false;
    changed.notify_all();
  }
};

AccessEventPump::Deliver deliver_to(const std::shared_ptr<StuckClient>& client) {
  return [client](const std::vector<AccessEvent>&, const AccessSnapshot& before,
                  const AccessSnapshot& now) { client->deliver(before, now); };
}

// Offers frames of growing values until the client is inside its first delivery (the
// frame the worker takes first only sets where it starts); the last value offered.
int offer_until_delivered(AccessEventPump& pump, StuckClient& client) {
  int value = 100;
  for (pump.offer(frame_with(value)); value < 10000; pump.offer(frame_with(++value))) {
    if (client.wait_for_deliveries(1, 5ms)) break;
  }
  return value;
}

double first_delivered(StuckClient& client) {
  std::lock_guard lock(client.mutex);
  return client.deliveries.empty() ? -1.0 : client.deliveries[0].second;
}

// The pump's worker has ended once nothing holds its delivery (and so the client) but us.
bool worker_ended(const std::shared_ptr<StuckClient>& client) {
  for (int i = 0; i < 3000 && client.use_count() > 1; ++i) std::this_thread::sleep_for(10ms);
  return client.use_count() == 1;
}

// threaded
TEST(AccessEventPump, AStuckClientHoldsUpNeitherTheFramesNorTheEnd) {
  const auto client = std::make_shared<StuckClient>();
  int last = 0;
  {
    AccessEventPump pump(deliver_to(client));
    offer_until_delivered(pump, *client);
    ASSERT_TRUE(client->wait_for_deliveries(1));
    last = static_cast<int>(first_delivered(*client));
    // The client is stuck inside the first delivery; the window goes on publishing.
    for (int frame = last + 1; frame < last + 300; ++frame) pump.offer(frame_with(frame));
    // ... and closes while the delivery has not returned.
  }
  client->release();
  ASSERT_TRUE(worker_ended(client));
  // Nothing was delivered after the pump was gone.
  std::lock_guard lock(client->mutex);
  ASSERT_EQ(client->deliveries.size(), 1u);
  EXPECT_LT(client->deliveries[0].first, last);
}

// threaded
TEST(AccessEventPump, FramesOfferedDuringASlowDeliveryAreFoldedIntoTheNext) {
  const auto client = std::make_shared<StuckClient>();
  int delivered = 0;
  int last = 0;
  {
    AccessEventPump pump(deliver_to(client));
    const int offered = offer_until_delivered(pump, *client);
    ASSERT_TRUE(client->wait_for_deliveries(1));
    delivered = static_cast<int>(first_delivered(*client));
    last = offered + 50;
    for (int frame = offered + 1; frame <= last; ++frame) pump.offer(frame_with(frame));
    client->release();
    ASSERT_TRUE(client->wait_for_deliveries(2));
  }
  ASSERT_TRUE(worker_ended(client));
  std::lock_guard lock(client->mutex);
  ASSERT_EQ(client->deliveries.size(), 2u);
  // One delivery from where the first ended to the newest frame, none for those between.
  EXPECT_EQ(client->deliveries[1], std::make_pair(double(delivered), double(last)));
}

}  // namespace
}  // namespace corvane
