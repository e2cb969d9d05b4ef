#pragma once
// What start-up hands the window when it runs it, besides the daemon and the
// configuration.

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "app/show_request.h"
#include "core/channel.h"
#include "core/repaint_handle.h"
#include "ui/host/window_host.h"

namespace corvane {

struct WindowLaunch {
  WindowOptions options;
  bool start_hidden = false;
  std::optional<std::string> screenshot_dir;
  RepaintHandle repaint;
  Receiver<ShowRequest> show_requests;
  std::shared_ptr<std::atomic<bool>> shutdown;
  // Another instance holds the hardware lock: this one saves no settings.
  bool read_only = false;
  // What start-up found that the user must hear of (a config.json that could not be
  // read): the window's notice line when it opens.
  std::optional<std::string> initial_notice;
};

}  // namespace corvane
