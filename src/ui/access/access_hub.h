#pragma once
// Where the window's accessibility tree meets a platform bridge (UI Automation on
// Windows) that serves assistive clients on their own threads.
//
// - The frame publishes an immutable snapshot of its tree at its end; clients read the
//   latest snapshot from any thread and never touch the toolkit.
// - Clients post requests (invoke, toggle, select, focus, set a value or a text); the
//   window's thread takes them before its next frame and applies them through the path a
//   key press takes (AccessInput), so the frame after shows the result.
// - The bridge says whether it is in place; the window names it only then.
//
// One hub lives as long as the window context; bridges keep it alive with a shared
// pointer, so a client holding an element after the window closed finds an empty tree.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/access/access_snapshot.h"

namespace corvane {

struct AccessRequest {
  enum class Kind : std::uint8_t { Invoke, Toggle, Select, Focus, SetValue, SetText };
  Kind kind = Kind::Invoke;
  AccessId id = 0;
  double number = 0.0;  // SetValue
  std::string text;     // SetText
};

class AccessHub {
 public:
  // Requests beyond this wait nowhere: a client cannot flood the window.
  static constexpr std::size_t kMaxPendingRequests = 64;

  // --- the window's thread ---
  // Publishes this frame's tree (laid out at `pixels_per_point`).
  void publish(const AccessTree& tree, float pixels_per_point);
  // Marks every node offscreen from now on (the window was hidden), keeping the tree.
  void publish_hidden();
  // The requests posted since the last call, oldest first.
  std::vector<AccessRequest> take_requests();
  // A value or text requested for `id` in this frame; each is taken once. Set by
  // AccessInput before the frame, dropped when the frame did not draw the element.
  void set_frame_requests(std::vector<AccessRequest> requests);
  std::optional<double> take_value_request(AccessId id);
  std::optional<std::string> take_text_request(AccessId id);

  // Called (from the posting thread) after each accepted request; the window wakes up
  // and draws a frame. It must only queue work for the window's thread.
  void set_wake(std::function<void()> wake);

  // --- any thread ---
  std::shared_ptr<const AccessSnapshot> latest() const;
  // Queues a request for the next frame; false when the queue is full.
  bool post(AccessRequest request);

  // Run by the bridge's event thread before it raises each batch of events (never by the
  // window's thread). Tests hold it there to stand for a client that takes no events.
  void set_before_events(std::function<void()> hook);
  void before_events() const;

  // The bridge's name while it serves the window ("UI Automation"); none otherwise.
  void set_bridge_name(std::optional<std::string> name);
  std::optional<std::string_view> bridge_name() const;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const AccessSnapshot> latest_;
  std::vector<AccessRequest> pending_;
  std::function<void()> wake_;
  std::function<void()> before_events_;
  std::uint64_t frames_ = 0;
  // Written by the window's thread only (the bridge is installed and removed there).
  std::optional<std::string> bridge_name_;
  std::vector<AccessRequest> frame_requests_;
};

}  // namespace corvane
