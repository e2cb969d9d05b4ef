#pragma once
// A thread starter that keeps each body until the test runs it, so background work
// happens at a chosen moment and on the test's own thread.

#include <deque>
#include <functional>
#include <string>

#include "hardware/wmi_temp_worker.h"

namespace corvane::test {

class DeferredThreads {
 public:
  bool refuse = false;  // act as if no thread could be started
  std::vector<std::string> names;

  ThreadStarter starter() {
    return [this](const std::string& name, std::function<void()> body) {
      if (refuse) return false;
      names.push_back(name);
      pending_.push_back(std::move(body));
      return true;
    };
  }
  std::size_t pending() const { return pending_.size(); }
  void run_all() {
    while (!pending_.empty()) {
      auto body = std::move(pending_.front());
      pending_.pop_front();
      body();
    }
  }
  void drop_all() { pending_.clear(); }

 private:
  std::deque<std::function<void()>> pending_;
};

}  // namespace corvane::test
