#pragma once
// Running an external program once and waiting for it with a deadline. The program is
// named by its full path (never searched for, never run through a shell), its arguments
// are passed separately, standard input reads from nothing, both outputs are captured
// (and drained while the program runs, so a talkative program cannot stall on a full
// pipe), and no console window appears. A program still running at the deadline is
// terminated. Several runs may happen at once on different threads. It starts with the
// environment and in the folder the request names, by default the ones built from the
// system's values (child_environment.h), never with this process's own.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <optional>
#include <vector>

#include "platform/child_environment.h"

namespace corvane {

struct ProcessRequest {
  std::string program;  // full path of the executable
  std::vector<std::string> arguments;
  std::chrono::milliseconds timeout{3000};
  // Its whole environment and its current folder; none: system_child_environment().
  std::optional<ChildEnvironment> environment = std::nullopt;
  // This process's environment and current folder instead: only for the program's own
  // copy, started by the installer as its shortcut starts it (it looks for its data
  // where its environment says, like the copy the user starts).
  bool inherit_environment = false;
};

struct ProcessResult {
  enum class Outcome {
    Exited,       // ended by itself; exit_code is valid
    TimedOut,     // still running at the deadline; terminated
    SpawnFailed,  // could not be started; error_text says why
    WaitFailed,   // started, but waiting or reading its exit code failed; error_text
  };
  Outcome outcome = Outcome::SpawnFailed;
  std::uint32_t exit_code = 0;
  std::string std_out;  // raw bytes, at most kMaxCapturedOutput
  std::string std_err;
  std::string error_text;
};

// Output beyond this many bytes per stream is read and discarded.
inline constexpr std::size_t kMaxCapturedOutput = 256 * 1024;

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  virtual ProcessResult run(const ProcessRequest& request) = 0;
};

ProcessRunner& system_process_runner();

}  // namespace corvane
