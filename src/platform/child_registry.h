#pragma once
// The child processes the program has started and that still run. The end of the
// program ends and reaps every one of them, explicitly and with a bounded wait, instead
// of trusting the system to do it: a hung child (Wine's powershell.exe stub) would
// otherwise outlive the program, and with it whatever it holds open. Once the registry
// is closed no child can be added any more, so a run that races the end starts nothing.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace corvane {

// One running child as the registry ends it.
class RunningChild {
 public:
  virtual ~RunningChild() = default;
  // Ends the child (and whatever it started, where the system can tell).
  virtual void terminate() = 0;
  // Waits at most `timeout` for it to be gone; true when it is.
  virtual bool wait_gone(std::chrono::milliseconds timeout) = 0;
};

class ChildRegistry {
 public:
  using Id = std::uint64_t;

  // A start is announced before the child is made and finished right after, with the
  // child (tracked until remove()) or without it (the start failed). Ending waits for
  // starts in progress, so a child made just as the program ends is ended all the same.
  // begin_start is false once the registry is closed: start nothing then.
  bool begin_start();
  // None when the registry was closed meanwhile (or no child is given): the caller must
  // end the child itself and report that nothing was started.
  std::optional<Id> finish_start(std::shared_ptr<RunningChild> child);
  void remove(Id id);
  bool closed() const;

  // Closes the registry, waits for starts in progress, ends every child still tracked
  // and waits for them, all within `timeout`. Returns how many had not ended by then. Safe to call
  // more than once.
  std::size_t close_and_end(std::chrono::milliseconds timeout);

 private:
  mutable std::mutex mutex_;
  std::condition_variable started_;
  int starting_ = 0;
  bool closed_ = false;
  Id next_ = 1;
  std::map<Id, std::shared_ptr<RunningChild>> children_;
};

// The process's own registry, which the process runner fills.
ChildRegistry& process_children();

// Ends every child process still running (see ChildRegistry::close_and_end); called as
// the program ends, on every path.
inline constexpr std::chrono::milliseconds kChildEndTimeout{3000};
std::size_t end_child_processes(std::chrono::milliseconds timeout = kChildEndTimeout);

}  // namespace corvane
