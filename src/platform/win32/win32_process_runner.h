#pragma once
// The process runner over CreateProcessW, tracking its children in the given registry
// (the program's own runner uses process_children()).

#include <memory>

#include "platform/child_registry.h"
#include "platform/process_runner.h"

namespace corvane {

std::unique_ptr<ProcessRunner> make_win32_process_runner(ChildRegistry& children);

}  // namespace corvane
