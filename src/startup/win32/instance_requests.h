#pragma once
// What other processes may ask of a running instance, through named events of this user
// (user_objects.h) that its request watcher waits on:
// - quit: every instance listens on "Corvane_Quit_Event_v1_" + its process id; the
//   installer signals it so that the instance quits through its own quit path (which puts
//   stock values back) before anything is ended by force;
// - reset to stock: the holder of the hardware lock listens on the stock-reset event and
//   answers on the done or failed event once its daemon has carried the reset out;
//   `--safe-stock` beside a running instance asks it there instead of writing anything.
//
// The events live in the user's private namespace (UserNamespace), where no other user can
// make them first: an event another user made under a name the instance listens on would
// keep it from listening for good, so that `--safe-stock` could not reach it and the
// installer would end it by force, without the stock restore of its quit path. Without
// the namespace (Wine) they are named in the Global folder after the user's SID. Askers
// look in the namespace first, then under the Global name.
//
// An instance that runs elevated labels its events High (named_object_trust.h), in the
// namespace of the user's elevated processes: a process of the same user without
// elevation can neither make them first nor signal them, and an elevated asker takes only
// such events, so that nobody but the instance can hear a reset request or answer it. A
// --safe-stock run without elevation therefore cannot ask an elevated instance, and an
// elevated one cannot ask one without elevation (whose answer any process of the user
// could give); the quit request, which nothing answers, reaches both.

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "app/show_request.h"
#include "core/result.h"
#include "platform/win32/unique_handle.h"
#include "startup/one_shot.h"
#include "startup/win32/user_objects.h"

namespace corvane {

// The events' names within the user's namespace (or, without it, before the user's SID).
inline constexpr const wchar_t* kStockResetEventBase = L"Corvane_StockReset_Event_v1";
inline constexpr const wchar_t* kStockResetDoneEventBase = L"Corvane_StockReset_Done_Event_v1";
inline constexpr const wchar_t* kStockResetFailedEventBase = L"Corvane_StockReset_Failed_Event_v1";

// "Corvane_Quit_Event_v1_<pid>".
std::wstring quit_event_base(std::uint32_t process_id);

// The full name of an event: in the namespace when `space` has one, else the Global name
// with the user's SID.
std::wstring request_event_name(const win32::UserNamespace& space, std::wstring_view base);

// The names of the stock-reset events there.
struct StockResetEventNames {
  std::wstring request;
  std::wstring done;
  std::wstring failed;
};
StockResetEventNames stock_reset_event_names(const win32::UserNamespace& space);

class InstanceRequestWatcher {
 public:
  // Makes the events (the stock-reset ones only for the hardware lock's holder) and starts
  // "corvane-request-watcher", which calls `forward` for every request until released.
  // The error names the event that could not be made, or says that another user made it.
  static Result<std::unique_ptr<InstanceRequestWatcher>> start(
      bool hardware_owner, std::function<void(ShowRequest)> forward);

  InstanceRequestWatcher(const InstanceRequestWatcher&) = delete;
  InstanceRequestWatcher& operator=(const InstanceRequestWatcher&) = delete;
  ~InstanceRequestWatcher();

 private:
  struct Replies {
    win32::UniqueHandle done;
    win32::UniqueHandle failed;
  };
  explicit InstanceRequestWatcher(win32::UserNamespace space) : space_(std::move(space)) {}

  win32::UserNamespace space_;  // kept open while its events are listened on
  win32::UniqueHandle quit_;
  win32::UniqueHandle reset_;
  win32::UniqueHandle stop_;
  std::shared_ptr<Replies> replies_;  // shared with the replies the daemon may still give
  std::thread thread_;
};

// Asks the hardware lock's holder to reset to stock and waits at most `wait` for its
// answer. Unreachable when its events cannot be found (they are looked for a moment
// while the instance is still starting) or are not this user's.
StockResetAnswer ask_stock_reset(std::chrono::milliseconds wait);

// Signals the quit event of the instance with this process id; false when it has none
// (an older version, another user's instance, or no instance at all).
bool ask_instance_to_quit(std::uint32_t process_id);

}  // namespace corvane
