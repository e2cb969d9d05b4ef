/*
 * Sanitizes the working configuration, then queues a ConfigChanged action holding its copy.
 */
#include "ui/actions/config_edit.h"

namespace corvane {

void apply_config_edit(AppConfig& working, std::vector<UiAction>& actions) {
  working.sanitize();
  actions.push_back(UiAction::ConfigChanged{working});
}

}  // namespace corvane
