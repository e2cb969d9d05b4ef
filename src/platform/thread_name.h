#pragma once

#include <string_view>

namespace corvane {

// Names the calling thread for debuggers and crash reports ("corvane-daemon", ...).
void set_current_thread_name(std::string_view name);

}  // namespace corvane
