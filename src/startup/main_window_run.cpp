#include "startup/main_window_run.h"

#include <chrono>
#include <memory>
#include <utility>

#include "startup/daemon_exit_wait.h"
#include "ui/host/window_host.h"

namespace corvane {

Status run_main_window(WindowLaunch launch, DaemonHandle daemon, AppConfig config,
                       const AppCreationSystem& system) {
  auto state = std::make_shared<AppHandOver>();
  state->daemon = std::move(daemon);
  state->config = std::move(config);
  WindowOptions options = launch.options;
  state->launch = std::move(launch);

  // Log-off and shutdown end the process soon after: stop the daemon (its restore puts
  // stock values back), bounded, while the window still runs.
  options.on_session_end = [state](SessionEnd end) {
    if (end != SessionEnd::Ending) return;
    if (state->commands) {
      (void)shutdown_daemon_bounded(*state->commands, std::chrono::milliseconds(4000));
    } else if (state->daemon) {
      (void)shutdown_daemon_bounded(state->daemon->sender(), std::chrono::milliseconds(4000));
    }
  };
  const Status ran = run_window(options, [state, system](WindowContext& window) {
    return std::unique_ptr<WindowApp>(create_app(window, *state, system));
  });
  // When the window never took the daemon, releasing the handle here still shuts it down
  // and waits for it.
  state->daemon.reset();
  return ran;
}

}  // namespace corvane
