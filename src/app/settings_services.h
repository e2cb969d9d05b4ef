#pragma once
// The user's settings as the system keeps them: config.json and the per-user autostart
// entry. Start-up (the first run's registration, a forced Simulation) and the window's
// actions reach them through this one set; tests fill it with fakes.

#include <functional>

#include "config/app_config.h"
#include "config/autostart_status.h"
#include "core/result.h"

namespace corvane {

struct SettingsServices {
  std::function<Status(const AppConfig&)> save_config;
  std::function<Status()> enable_autostart;
  std::function<Status()> disable_autostart;
  std::function<Result<AutostartStatus>()> query_autostart;
};

}  // namespace corvane
