#pragma once
// Starting a short-lived background thread that nobody joins. The body must own (or
// share) everything it touches. Returns false when the thread could not be started.

#include <functional>
#include <string>

namespace corvane {

bool start_detached_thread(const std::string& name, std::function<void()> body);

}  // namespace corvane
