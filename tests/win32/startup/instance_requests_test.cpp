// The named objects other processes reach an instance through, under Wine: requests of
// this user arrive and are answered; objects another user made first are told apart.

#include "startup/win32/instance_requests.h"

#include <aclapi.h>
#include <gtest/gtest.h>
#include <sddl.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/text_format.h"
#include "platform/win32/process_token.h"
#include "startup/named_object_trust.h"
#include "startup/win32/hardware_lock.h"
#include "startup/win32/single_instance_guard.h"
#include "startup/win32/user_objects.h"
#include "support/win32_sddl_objects.h"

namespace corvane {
namespace {

// A mutex as another user would leave it: owned by the Administrators group, open to all.
win32::UniqueHandle foreign_mutex(const wchar_t* name) {
  test::SddlAttributes attributes(L"O:BAD:(A;;GA;;;WD)");
  if (!attributes.get()) return {};
  return win32::UniqueHandle(CreateMutexW(attributes.get(), FALSE, name));
}

// An event as another user would make it first: owned by the Administrators group, open
// to all.
win32::UniqueHandle foreign_event(const std::wstring& name) {
  return test::event_with(L"O:BAD:(A;;GA;;;WD)", name);
}

TEST(InstanceRequests, AResetIsAskedAndAnsweredOnceCarriedOut) {
  for (const bool restored : {true, false}) {
    SCOPED_TRACE(restored ? "restored" : "with a warning");
    auto watcher = InstanceRequestWatcher::start(true, [restored](ShowRequest request) {
      ASSERT_EQ(request.kind, ShowRequest::Kind::StockReset);
      ASSERT_TRUE(request.reply);
      (*request.reply)(restored);  // as the daemon does once the values are back
    });
    ASSERT_TRUE(watcher.ok()) << watcher.error();
    EXPECT_EQ(ask_stock_reset(std::chrono::milliseconds(10000)),
              restored ? StockResetAnswer::Restored : StockResetAnswer::RestoredWithWarning);
  }
}

TEST(InstanceRequests, AnUnansweredResetTimesOutAndNoListenerIsUnreachable) {
  {
    auto watcher = InstanceRequestWatcher::start(true, [](ShowRequest) {});  // never answers
    ASSERT_TRUE(watcher.ok()) << watcher.error();
    EXPECT_EQ(ask_stock_reset(std::chrono::milliseconds(300)), StockResetAnswer::NoAnswer);
  }
  EXPECT_EQ(ask_stock_reset(std::chrono::milliseconds(300)), StockResetAnswer::Unreachable);
}

// The answers are manual-reset events that stay signalled: a later request must wait for
// its own answer, neither the one an earlier request got nor one that arrived after the
// earlier request had stopped waiting.
TEST(InstanceRequests, ASecondRequestNeverTakesTheAnswerOfAnEarlierOne) {
  std::mutex mutex;
  std::vector<std::shared_ptr<const std::function<void(bool)>>> replies;
  auto watcher = InstanceRequestWatcher::start(true, [&](ShowRequest request) {
    std::lock_guard lock(mutex);
    replies.push_back(request.reply);
  });
  ASSERT_TRUE(watcher.ok()) << watcher.error();
  const auto heard = [&](std::size_t n) {
    for (int i = 0; i < 500; ++i) {
      {
        std::lock_guard lock(mutex);
        if (replies.size() >= n) return true;
      }
      Sleep(10);
    }
    return false;
  };

  // Answered in time: the done event stays set afterwards.
  std::thread answer([&] {
    if (!heard(1)) return;
    std::lock_guard lock(mutex);
    (*replies[0])(true);
  });
  EXPECT_EQ(ask_stock_reset(std::chrono::milliseconds(10000)), StockResetAnswer::Restored);
  answer.join();
  EXPECT_EQ(ask_stock_reset(std::chrono::milliseconds(300)), StockResetAnswer::NoAnswer);
  ASSERT_TRUE(heard(2));

  // The second request's answer comes only after it stopped waiting.
  {
    std::lock_guard lock(mutex);
    (*replies[1])(false);
  }
  EXPECT_EQ(ask_stock_reset(std::chrono::milliseconds(300)), StockResetAnswer::NoAnswer);
  ASSERT_TRUE(heard(3));
}

TEST(InstanceRequests, QuitReachesEveryInstanceByItsProcessId) {
  std::atomic<int> quits{0};
  auto watcher = InstanceRequestWatcher::start(false, [&](ShowRequest request) {
    if (request.kind == ShowRequest::Kind::Quit) ++quits;
  });
  ASSERT_TRUE(watcher.ok()) << watcher.error();
  EXPECT_TRUE(ask_instance_to_quit(GetCurrentProcessId()));
  for (int i = 0; i < 200 && quits.load() == 0; ++i) Sleep(10);
  EXPECT_EQ(quits.load(), 1);
  EXPECT_FALSE(ask_instance_to_quit(GetCurrentProcessId() + 4));  // nobody listens there
  // Not the hardware lock's holder: no reset is heard.
  EXPECT_EQ(ask_stock_reset(std::chrono::milliseconds(300)), StockResetAnswer::Unreachable);
}

// Events another user made first under the names every user's instances once shared
// would keep an instance from listening for good: they are not its names any more, so the
// reset and the quit request still reach it. (Those under the names it uses now are in
// EventsMadeFirstUnderItsNamesNeverAnswerForAnInstance.)
TEST(InstanceRequests, EventsAnotherUserMadeFirstDoNotSilenceAnInstance) {
  const std::wstring pid = std::to_wstring(GetCurrentProcessId());
  std::vector<win32::UniqueHandle> squatted;
  for (const std::wstring& name : {std::wstring(L"Global\\Corvane_StockReset_Event_v1"),
                                   std::wstring(L"Global\\Corvane_StockReset_Done_Event_v1"),
                                   std::wstring(L"Global\\Corvane_StockReset_Failed_Event_v1"),
                                   L"Global\\Corvane_Quit_Event_v1_" + pid}) {
    squatted.push_back(foreign_event(name));
    ASSERT_TRUE(squatted.back().valid());
    ASSERT_FALSE(win32::owned_by_current_user(squatted.back().get()));
  }
  std::atomic<int> quits{0};
  auto watcher = InstanceRequestWatcher::start(true, [&](ShowRequest request) {
    if (request.kind == ShowRequest::Kind::Quit) ++quits;
    if (request.reply) (*request.reply)(true);
  });
  ASSERT_TRUE(watcher.ok()) << watcher.error();
  EXPECT_EQ(ask_stock_reset(std::chrono::milliseconds(10000)), StockResetAnswer::Restored);
  EXPECT_TRUE(ask_instance_to_quit(GetCurrentProcessId()));
  for (int i = 0; i < 200 && quits.load() == 0; ++i) Sleep(10);
  EXPECT_EQ(quits.load(), 1);
}

// An event made first under a name the instance uses, as someone else would make it.
win32::UniqueHandle event_made_first(const std::wstring& sddl, const std::wstring& name,
                                     bool manual_reset) {
  test::SddlAttributes attributes(sddl);
  if (!attributes.get()) return {};
  win32::UniqueHandle event(CreateEventW(attributes.get(), manual_reset, FALSE, name.c_str()));
  const bool fresh = GetLastError() != ERROR_ALREADY_EXISTS;
  return fresh ? std::move(event) : win32::UniqueHandle();
}

// Whoever makes the stock-reset events first under the names the instance uses (here:
// the SID-suffixed Global names, as Wine has no private namespaces) and answers on them
// would tell --safe-stock that the instance restored stock although the request never
// reached it. The instance does not take such events for its own, and the asker does not
// take their answer: it finds no instance to ask. Elevated (as under Wine), that holds
// also for the events of a process of the same user without elevation, which carry the
// user's SID as their owner but no High label.
TEST(InstanceRequests, EventsMadeFirstUnderItsNamesNeverAnswerForAnInstance) {
  const ObjectTrust trust = request_object_trust(win32::process_is_elevated());
  const std::wstring user = win32::current_user_sid_text();
  ASSERT_FALSE(user.empty());
  const std::wstring own = L"O:" + user + L"D:P(A;;GA;;;" + user + L")";
  struct Case {
    const char* what;
    std::wstring sddl;
    bool elevated_only;
  };
  const Case cases[] = {
      {"another user's", L"O:BAD:(A;;GA;;;WD)", false},
      {"the user's, without a label", own, true},
      {"the user's, labelled Medium", own + L"S:(ML;;NW;;;ME)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.elevated_only && trust != ObjectTrust::Elevated) continue;
    const StockResetEventNames names = stock_reset_event_names(win32::UserNamespace::open(trust));
    win32::UniqueHandle request = event_made_first(c.sddl, names.request, false);
    win32::UniqueHandle done = event_made_first(c.sddl, names.done, true);
    win32::UniqueHandle failed = event_made_first(c.sddl, names.failed, true);
    ASSERT_TRUE(request && done && failed);
    // The squatter's answerer: every request it hears, it answers as done at once.
    win32::UniqueHandle stop(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::atomic<int> answered{0};
    std::thread answerer([&] {
      const HANDLE waits[2] = {stop.get(), request.get()};
      while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
        ++answered;
        SetEvent(done.get());
      }
    });
    {
      auto watcher = InstanceRequestWatcher::start(true, [](ShowRequest request_in) {
        if (request_in.reply) (*request_in.reply)(true);
      });
      EXPECT_FALSE(watcher.ok());
      if (!watcher.ok()) {
        EXPECT_NE(watcher.error().find("made the event"), std::string::npos) << watcher.error();
      }
      EXPECT_EQ(ask_stock_reset(std::chrono::milliseconds(2000)), StockResetAnswer::Unreachable);
    }
    SetEvent(stop.get());
    answerer.join();
    EXPECT_EQ(answered.load(), 0);
  }
}

// Elevated (as under Wine), the instance's events carry the High label with no write-up,
// which keeps every process below High from signalling them; and they are its own.
TEST(InstanceRequests, AnElevatedInstancesEventsAreLabelledHigh) {
  if (!win32::process_is_elevated()) GTEST_SKIP() << "not elevated";
  auto watcher = InstanceRequestWatcher::start(true, [](ShowRequest) {});
  ASSERT_TRUE(watcher.ok()) << watcher.error();
  const StockResetEventNames names =
      stock_reset_event_names(win32::UserNamespace::open(ObjectTrust::Elevated));
  for (const std::wstring& name :
       {names.request, names.done, names.failed,
        request_event_name(win32::UserNamespace::open(ObjectTrust::Elevated),
                           quit_event_base(GetCurrentProcessId()))}) {
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    win32::UniqueHandle event(OpenEventW(READ_CONTROL, FALSE, name.c_str()));
    ASSERT_TRUE(event);
    const std::optional<FoundObject> found = win32::found_object_of(event.get());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->owner, FoundOwner::User);
    EXPECT_EQ(found->integrity, kHighIntegrityRid);
    PACL sacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetSecurityInfo(event.get(), SE_KERNEL_OBJECT, LABEL_SECURITY_INFORMATION, nullptr,
                              nullptr, nullptr, &sacl, &descriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    void* ace = nullptr;
    ASSERT_TRUE(sacl && GetAce(sacl, 0, &ace));
    EXPECT_EQ(
        static_cast<SYSTEM_MANDATORY_LABEL_ACE*>(ace)->Mask & SYSTEM_MANDATORY_LABEL_NO_WRITE_UP,
        static_cast<DWORD>(SYSTEM_MANDATORY_LABEL_NO_WRITE_UP));
    LocalFree(descriptor);
  }
}

TEST(InstanceRequests, AnotherUsersHardwareLockIsReportedAsTheirs) {
  {
    auto mine = MachineHardwareLock::acquire();
    ASSERT_TRUE(std::holds_alternative<MachineHardwareLock>(mine));
    // Another instance of this user (a mutex is its owning thread's to take again).
    std::optional<bool> other_user;
    std::thread([&] {
      auto again = MachineHardwareLock::acquire();
      if (auto* held = std::get_if<MachineHardwareLock::Held>(&again))
        other_user = held->other_user;
    }).join();
    EXPECT_EQ(other_user, false);
  }
  win32::UniqueHandle squatted = foreign_mutex(kHardwareLockName);
  ASSERT_TRUE(squatted.valid());
  ASSERT_FALSE(win32::owned_by_current_user(squatted.get()));
  auto lock = MachineHardwareLock::acquire();  // held by nobody, yet not taken
  ASSERT_TRUE(std::holds_alternative<MachineHardwareLock::Held>(lock));
  EXPECT_TRUE(std::get<MachineHardwareLock::Held>(lock).other_user);
}

TEST(InstanceRequests, AnotherUsersGuardObjectsAreNotSignalledOrJoined) {
  const std::string desktop = format("ForeignDesk-{}", GetCurrentProcessId());
  const std::wstring name =
      L"Local\\Corvane_SingleInstance_Mutex_v1_" + std::wstring(desktop.begin(), desktop.end());
  win32::UniqueHandle squatted = foreign_mutex(name.c_str());
  ASSERT_TRUE(squatted.valid());
  auto outcome = SingleInstanceGuard::acquire(desktop);
  ASSERT_TRUE(std::holds_alternative<Error>(outcome));
  EXPECT_EQ(std::get<Error>(outcome).text, kForeignGuardText);
}

}  // namespace
}  // namespace corvane
