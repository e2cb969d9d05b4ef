#include "platform/detached_thread.h"

#include <system_error>
#include <thread>

#include "platform/thread_name.h"

namespace corvane {

bool start_detached_thread(const std::string& name, std::function<void()> body) {
  try {
    std::thread thread([name, body = std::move(body)] {
      set_current_thread_name(name);
      body();
    });
    thread.detach();
    return true;
  } catch (const std::system_error&) {
    return false;  // no thread resources left; the caller tries again later
  }
}

}  // namespace corvane
