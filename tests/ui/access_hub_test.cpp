/*
 * Exercises AccessHub as the meeting point of the window and assistive clients: client threads
 * post requests into a bounded queue that the window drains with take_requests, each accepted post
 * calling the wake callback. Per-frame value and text requests are handed out once per element,
 * published snapshots are read from other threads through latest, and publish_hidden marks the
 * last tree offscreen.
 */
#include "ui/access/access_hub.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace corvane {
namespace {

AccessRequest invoke(AccessId id) {
  AccessRequest r;
  r.kind = AccessRequest::Kind::Invoke;
  r.id = id;
  return r;
}

// threaded
TEST(AccessHub, RequestsFromClientThreadsArriveInOrderAndWakeTheWindow) {
  AccessHub hub;
  std::atomic<int> wakes{0};
  // The wake callback runs once per accepted post, so ten posts give ten wakes.
  hub.set_wake([&] { ++wakes; });
  std::thread client([&] {
    for (AccessId id = 1; id <= 10; ++id) EXPECT_TRUE(hub.post(invoke(id)));
  });
  client.join();
  const std::vector<AccessRequest> taken = hub.take_requests();
  ASSERT_EQ(taken.size(), 10u);
  for (std::size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i].id, i + 1);
  EXPECT_EQ(wakes.load(), 10);
  // take_requests drains the queue, so a second call finds it empty.
  EXPECT_TRUE(hub.take_requests().empty());
}

TEST(AccessHub, AFullQueueRefusesMoreRequests) {
  AccessHub hub;
  for (std::size_t i = 0; i < AccessHub::kMaxPendingRequests; ++i)
    ASSERT_TRUE(hub.post(invoke(i + 1)));
  // Once kMaxPendingRequests are pending, post returns false; draining makes room again.
  EXPECT_FALSE(hub.post(invoke(999)));
  EXPECT_EQ(hub.take_requests().size(), AccessHub::kMaxPendingRequests);
  EXPECT_TRUE(hub.post(invoke(1)));
}

TEST(AccessHub, FrameValuesAreTakenOnceByTheirElement) {
  AccessHub hub;
  AccessRequest value;
  value.kind = AccessRequest::Kind::SetValue;
  value.id = 5;
  value.number = 1.25;
  AccessRequest text;
  text.kind = AccessRequest::Kind::SetText;
  text.id = 6;
  text.text = "#1A2B3C";
  hub.set_frame_requests({value, text});
  // Id 6 holds a SetText request, so asking it for a value yields nothing; each request is removed
  // once taken.
  EXPECT_EQ(hub.take_value_request(6), std::nullopt);
  EXPECT_EQ(hub.take_value_request(5), std::optional<double>(1.25));
  EXPECT_EQ(hub.take_value_request(5), std::nullopt);
  EXPECT_EQ(hub.take_text_request(6), std::optional<std::string>("#1A2B3C"));
  EXPECT_EQ(hub.take_text_request(6), std::nullopt);
}

TEST(AccessHub, SnapshotsAreReadWhileFramesPublish) {
  AccessHub hub;
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    while (!stop) {
      // latest can be empty until the first publish, hence the check.
      if (const auto s = hub.latest()) {
        for (const AccessNode& n : s->nodes()) EXPECT_EQ(n.label, "slider");
      }
    }
  });
  for (int frame = 0; frame < 200; ++frame) {
    AccessTree tree;
    AccessNode n;
    n.id = 3;
    n.label = "slider";
    n.numeric_value = frame;
    tree.add(n);
    hub.publish(tree, 1.0f);
  }
  stop = true;
  reader.join();
  // Each publish advances the frame number by one, so 200 publishes end at frame 200 holding the
  // last value, 199.
  EXPECT_EQ(hub.latest()->find(3)->numeric_value, std::optional<double>(199));
  EXPECT_EQ(hub.latest()->frame(), 200u);
}

TEST(AccessHub, HiddenWindowKeepsTheTreeOffscreen) {
  AccessHub hub;
  AccessTree tree;
  AccessNode n;
  n.id = 3;
  n.focused = true;
  tree.add(n);
  hub.publish(tree, 1.5f);
  // publish_hidden republishes the last tree with its nodes offscreen and no focused node, keeping
  // the scale; a repeat call publishes nothing new.
  hub.publish_hidden();
  const auto s = hub.latest();
  ASSERT_NE(s->find(3), nullptr);
  EXPECT_TRUE(s->find(3)->offscreen);
  EXPECT_EQ(s->focused(), nullptr);
  EXPECT_FLOAT_EQ(s->pixels_per_point(), 1.5f);
  const auto frame = s->frame();
  hub.publish_hidden();  // nothing new to say
  EXPECT_EQ(hub.latest()->frame(), frame);
}

TEST(AccessHub, BridgeIsNamedOnlyWhileInPlace) {
  AccessHub hub;
  EXPECT_EQ(hub.bridge_name(), std::nullopt);
  hub.set_bridge_name("UI Automation");
  EXPECT_EQ(hub.bridge_name(), std::optional<std::string_view>("UI Automation"));
  hub.set_bridge_name(std::nullopt);
  EXPECT_EQ(hub.bridge_name(), std::nullopt);
}

}  // namespace
}  // namespace corvane
