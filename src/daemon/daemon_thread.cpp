#include "daemon/daemon_thread.h"

#include <exception>

#include "core/text_format.h"
#include "daemon/daemon_core.h"
#include "daemon/daemon_loop.h"
#include "platform/thread_name.h"

namespace corvane {
namespace {

// A failure before the core existed: the hardware was destroyed with the parts (its own
// restore ran); only the event is left to do.
void report_early_failure(const SharedStatus& shared, std::string_view what) noexcept {
  try {
    push_event(shared, "DAEMON", format("Daemon could not start ({}).", what), true);
  } catch (...) {
  }
}

}  // namespace

void daemon_thread_entry(DaemonThreadParts parts) noexcept {
  try {
    set_current_thread_name(kDaemonThreadName);
  } catch (...) {
  }
  std::unique_ptr<DaemonCore> core;
  try {
    core = std::make_unique<DaemonCore>(std::move(parts.hardware), std::move(parts.state),
                                        std::move(parts.config), parts.shared,
                                        std::move(parts.repaint), parts.io);
    run_daemon_loop(*core, parts.commands);
  } catch (const std::exception& e) {
    if (core) {
      core->stop_after_failure(e.what());
    } else {
      parts.hardware.reset();
      report_early_failure(parts.shared, e.what());
    }
  } catch (...) {
    if (core) {
      core->stop_after_failure("unknown exception");
    } else {
      parts.hardware.reset();
      report_early_failure(parts.shared, "unknown exception");
    }
  }
  core.reset();  // the hardware's own restore runs here, when anything is still applied
}

std::thread spawn_daemon_thread(DaemonThreadParts parts) {
  return std::thread([p = std::move(parts)]() mutable { daemon_thread_entry(std::move(p)); });
}

}  // namespace corvane
