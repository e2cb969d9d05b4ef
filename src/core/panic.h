#pragma once
// The panic model: a condition the program treats as impossible ends the process
// abnormally, after the installed hook ran exactly once (it puts stock hardware values
// back). Uncaught exceptions (std::terminate) and, on Windows, unhandled structured
// exceptions feed the same hook.

#include <functional>
#include <string>
#include <string_view>

namespace corvane {

using PanicHook = std::function<void(std::string_view message)>;

// Replaces the process-wide hook. Also routes std::terminate into panic().
void set_panic_hook(PanicHook hook);
void clear_panic_hook();

// Runs the hook once (later panics skip it), writes the message to standard error and
// aborts the process.
[[noreturn]] void panic(std::string_view message);

// Runs the hook if it has not run yet; returns whether it ran now. For the platform's
// crash filters, which end the process themselves.
bool run_panic_hook_once(std::string_view message);

}  // namespace corvane
