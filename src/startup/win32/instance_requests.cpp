#include "startup/win32/instance_requests.h"

#include <system_error>
#include <vector>

#include "core/text_format.h"
#include "core/wide_string.h"
#include "platform/thread_name.h"
#include "platform/win32/process_token.h"
#include "startup/win32/user_objects.h"

namespace corvane {
namespace {

// Starting instances make their events a moment after they took the hardware lock.
constexpr DWORD kFindEventsMs = 3000;
constexpr DWORD kFindEventsStepMs = 100;

// The trust of this process's request events: labelled High when it runs elevated.
ObjectTrust own_trust() { return request_object_trust(win32::process_is_elevated()); }

Result<win32::UniqueHandle> make_event(const std::wstring& name, bool manual_reset,
                                       ObjectTrust trust) {
  win32::NamedObject made = win32::create_user_event(name.c_str(), manual_reset, trust);
  if (std::holds_alternative<win32::ForeignObject>(made)) {
    const char* who = trust == ObjectTrust::Elevated
                          ? "another user or a process that is not elevated"
                          : "another user";
    return make_error(
        format("{} made the event {}", who,
               from_wide(reinterpret_cast<const char16_t*>(name.data()), name.size())));
  }
  if (const DWORD* error = std::get_if<DWORD>(&made))
    return make_error(format("CreateEventW failed with OS error {}", *error));
  return std::move(std::get<win32::CreatedObject>(made).handle);
}

// An instance's event, where it made it: in the namespace, else under the Global name.
win32::UniqueHandle open_event(const win32::UserNamespace& space, std::wstring_view base,
                               ObjectTrust trust) {
  if (auto name = space.name_of(base)) {
    if (win32::UniqueHandle event = win32::open_user_event(name->c_str(), trust)) return event;
  }
  return win32::open_user_event(win32::user_global_name(base).c_str(), trust);
}

}  // namespace

std::wstring quit_event_base(std::uint32_t process_id) {
  return L"Corvane_Quit_Event_v1_" + std::to_wstring(process_id);
}

std::wstring request_event_name(const win32::UserNamespace& space, std::wstring_view base) {
  if (auto name = space.name_of(base)) return *name;
  return win32::user_global_name(base);
}

StockResetEventNames stock_reset_event_names(const win32::UserNamespace& space) {
  return {request_event_name(space, kStockResetEventBase),
          request_event_name(space, kStockResetDoneEventBase),
          request_event_name(space, kStockResetFailedEventBase)};
}

Result<std::unique_ptr<InstanceRequestWatcher>> InstanceRequestWatcher::start(
    bool hardware_owner, std::function<void(ShowRequest)> forward) {
  const ObjectTrust trust = own_trust();
  std::unique_ptr<InstanceRequestWatcher> watcher(
      new InstanceRequestWatcher(win32::UserNamespace::create(trust)));
  const win32::UserNamespace& space = watcher->space_;
  auto quit =
      make_event(request_event_name(space, quit_event_base(GetCurrentProcessId())), false, trust);
  if (!quit) return make_error(quit.error());
  watcher->quit_ = std::move(quit).value();
  if (hardware_owner) {
    // The answers too are the instance's own: made here, never taken from whoever made
    // them first, so that only this instance can answer the one-shot that asks it.
    const StockResetEventNames names = stock_reset_event_names(space);
    auto reset = make_event(names.request, false, trust);
    if (!reset) return make_error(reset.error());
    auto done = make_event(names.done, true, trust);
    if (!done) return make_error(done.error());
    auto failed = make_event(names.failed, true, trust);
    if (!failed) return make_error(failed.error());
    watcher->reset_ = std::move(reset).value();
    watcher->replies_ =
        std::make_shared<Replies>(Replies{std::move(done).value(), std::move(failed).value()});
  }
  watcher->stop_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!watcher->stop_)
    return make_error(format("CreateEventW(stop) failed with OS error {}", GetLastError()));

  std::vector<HANDLE> handles{watcher->stop_.get(), watcher->quit_.get()};
  if (watcher->reset_) handles.push_back(watcher->reset_.get());
  try {
    watcher->thread_ =
        std::thread([handles, replies = watcher->replies_, forward = std::move(forward)] {
          set_current_thread_name("corvane-request-watcher");
          for (;;) {
            const DWORD result = WaitForMultipleObjects(static_cast<DWORD>(handles.size()),
                                                        handles.data(), FALSE, INFINITE);
            if (result == WAIT_OBJECT_0 + 1) {
              forward(ShowRequest{ShowRequest::Kind::Quit, nullptr});
            } else if (result == WAIT_OBJECT_0 + 2) {
              auto reply =
                  std::make_shared<const std::function<void(bool)>>([replies](bool restored) {
                    SetEvent(restored ? replies->done.get() : replies->failed.get());
                  });
              forward(ShowRequest{ShowRequest::Kind::StockReset, std::move(reply)});
            } else {
              return;  // the stop event, or a failed wait
            }
          }
        });
  } catch (const std::system_error& e) {
    return make_error(format("the request watcher could not start: {}", e.what()));
  }
  return watcher;
}

InstanceRequestWatcher::~InstanceRequestWatcher() {
  if (stop_) SetEvent(stop_.get());
  if (thread_.joinable()) thread_.join();
}

StockResetAnswer ask_stock_reset(std::chrono::milliseconds wait) {
  // Elevated, only an elevated instance's events are taken: an answer on events that a
  // process without elevation could have made would be that process's word, not the
  // instance's.
  const ObjectTrust trust = own_trust();
  win32::UniqueHandle request, done, failed;
  for (DWORD waited = 0;; waited += kFindEventsStepMs) {
    const win32::UserNamespace space = win32::UserNamespace::open(trust);
    request = open_event(space, kStockResetEventBase, trust);
    done = open_event(space, kStockResetDoneEventBase, trust);
    failed = open_event(space, kStockResetFailedEventBase, trust);
    if (request && done && failed) break;
    if (waited >= kFindEventsMs) return StockResetAnswer::Unreachable;
    Sleep(kFindEventsStepMs);
  }
  // Manual-reset answers: every process asking at the same time hears the next one.
  ResetEvent(done.get());
  ResetEvent(failed.get());
  if (!SetEvent(request.get())) return StockResetAnswer::Unreachable;
  const HANDLE answers[2] = {done.get(), failed.get()};
  const DWORD result = WaitForMultipleObjects(2, answers, FALSE, static_cast<DWORD>(wait.count()));
  if (result == WAIT_OBJECT_0) return StockResetAnswer::Restored;
  if (result == WAIT_OBJECT_0 + 1) return StockResetAnswer::RestoredWithWarning;
  return StockResetAnswer::NoAnswer;
}

bool ask_instance_to_quit(std::uint32_t process_id) {
  // Nothing is answered here, so an elevated asker may also signal an instance that is
  // not elevated: in the user's namespace of processes without elevation.
  const std::wstring base = quit_event_base(process_id);
  win32::UniqueHandle event;
  for (const ObjectTrust trust : {own_trust(), ObjectTrust::User}) {
    event = open_event(win32::UserNamespace::open(trust), base, trust);
    if (event) break;
  }
  return event && SetEvent(event.get());
}

}  // namespace corvane
