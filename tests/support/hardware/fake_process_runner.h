#pragma once
// A process runner that records every request and answers from a script. Safe to call
// from several threads.

#include <functional>
#include <mutex>
#include <vector>

#include "platform/process_runner.h"

namespace corvane::test {

class FakeProcessRunner : public ProcessRunner {
 public:
  // Answers each request; by default every program exits with 0 and no output.
  std::function<ProcessResult(const ProcessRequest&)> respond = [](const ProcessRequest&) {
    ProcessResult result;
    result.outcome = ProcessResult::Outcome::Exited;
    return result;
  };

  ProcessResult run(const ProcessRequest& request) override {
    std::function<ProcessResult(const ProcessRequest&)> answer;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
      answer = respond;
    }
    return answer(request);
  }

  std::vector<ProcessRequest> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  // The argument lists of the requests for one program, in order.
  std::vector<std::vector<std::string>> arguments_for(const std::string& program) const {
    std::lock_guard lock(mutex_);
    std::vector<std::vector<std::string>> out;
    for (const auto& r : requests_) {
      if (r.program == program) out.push_back(r.arguments);
    }
    return out;
  }

  static ProcessResult exited(std::uint32_t code, std::string out = "", std::string err = "") {
    ProcessResult result;
    result.outcome = ProcessResult::Outcome::Exited;
    result.exit_code = code;
    result.std_out = std::move(out);
    result.std_err = std::move(err);
    return result;
  }
  static ProcessResult failed(ProcessResult::Outcome outcome, std::string text) {
    ProcessResult result;
    result.outcome = outcome;
    result.error_text = std::move(text);
    return result;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<ProcessRequest> requests_;
};

}  // namespace corvane::test
