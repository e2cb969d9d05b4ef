/*
 * Keeps one process-wide panic hook and the path that ends the process: panic() runs the hook at
 * most once per installation, writes the message to standard error and aborts. set_panic_hook also
 * installs a terminate handler, so an uncaught exception ends as a panic whose message carries the
 * exception's what() text.
 */
#include "core/panic.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>

namespace corvane {
namespace {

struct HookSlot {
  std::mutex mutex;
  PanicHook hook;
  std::atomic<bool> ran{false};
};

HookSlot& slot() {
  // Leaked on purpose so the slot still exists while static objects are being destroyed.
  static HookSlot* instance = new HookSlot();  // never destroyed: a panic may come late
  return *instance;
}

[[noreturn]] void on_terminate() {
  std::string text = "terminate called";
  if (auto current = std::current_exception()) {
    try {
      // Rethrowing is the only way to recover the type and what() of the exception being handled.
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      text = std::string("uncaught exception: ") + e.what();
    } catch (...) {
      text = "uncaught exception of unknown type";
    }
  }
  panic(text);
}

}  // namespace

void set_panic_hook(PanicHook hook) {
  {
    std::lock_guard lock(slot().mutex);
    slot().hook = std::move(hook);
    // A newly installed hook may run again, even if an earlier one already ran.
    slot().ran = false;
  }
  std::set_terminate(on_terminate);
}

void clear_panic_hook() {
  std::lock_guard lock(slot().mutex);
  slot().hook = nullptr;
}

bool run_panic_hook_once(std::string_view message) {
  // The flag is claimed before the hook is looked up, so among concurrent panics only one runs it;
  // the flag is spent even when no hook is set.
  if (slot().ran.exchange(true)) return false;
  PanicHook hook;
  {
    std::lock_guard lock(slot().mutex);
    // Copied under the lock and called outside it, so a hook that clears or replaces the slot
    // neither deadlocks nor destroys the function while it runs.
    hook = slot().hook;
  }
  if (!hook) return false;
  try {
    hook(message);
  } catch (...) {
    // The process is ending anyway; a failing hook must not hide the original panic.
  }
  return true;
}

void panic(std::string_view message) {
  run_panic_hook_once(message);
  // %.*s because a string_view need not end in a NUL.
  std::fprintf(stderr, "corvane panicked: %.*s\n", static_cast<int>(message.size()),
               message.data());
  std::fflush(stderr);
  std::abort();
}

}  // namespace corvane
