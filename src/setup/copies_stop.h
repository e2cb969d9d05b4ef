#pragma once
// Stopping the running copies of the main program, asking before ending: a copy asked to
// quit goes through its own quit path, which puts the stock hardware values back; only
// what is still running after the wait is ended by force. The running copies are reached
// through RunningCopies (the Windows layer's process list and quit events; a fake in tests).

#include <chrono>
#include <vector>

#include "setup/setup_system.h"

namespace corvane::setup {

class RunningCopies {
 public:
  virtual ~RunningCopies() = default;
  // Every running copy but the installer itself.
  virtual std::vector<RunningCopy> list() = 0;
  // Signals the copy's quit request; false when it cannot be asked (another user's copy,
  // an older version without the request).
  virtual bool ask_to_quit(const RunningCopy& copy) = 0;
  // Waits at most `wait` in all; returns the copies still running then.
  virtual std::vector<RunningCopy> wait_ended(const std::vector<RunningCopy>& copies,
                                              std::chrono::milliseconds wait) = 0;
  // Ends the copy and the child processes it started; false when it may not be ended.
  virtual bool terminate(const RunningCopy& copy) = 0;
};

// How long the copies have to quit by themselves (their quit path restores stock values
// and joins the control loop), and then to go once ended.
inline constexpr std::chrono::milliseconds kQuitWait{10000};
inline constexpr std::chrono::milliseconds kEndWait{10000};

StopOutcome stop_copies(RunningCopies& copies, std::chrono::milliseconds quit_wait = kQuitWait,
                        std::chrono::milliseconds end_wait = kEndWait);

}  // namespace corvane::setup
