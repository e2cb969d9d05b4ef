#include "hardware/ryzenadj_bridge.h"

#include <algorithm>

#include "config/limits.h"
#include "core/text_format.h"
#include "core/utf8_text.h"
#include "hardware/tool_trust.h"
#include "platform/command_line.h"
#include "platform/paths.h"

namespace corvane {

const char* const kRyzenAdjResetNotRun =
    "ryzenadj.exe reset not run: the tool is disabled or its path no longer names ryzenadj.exe; "
    "a Curve Optimizer value may still be in force.";

namespace {

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

// A step that is "." or "..", or that ends in a blank or a dot. What the first two name
// depends on how the path is resolved. Windows drops trailing blanks and dots from the
// last element only, so "C:\Program Files \x" opens "C:\Program Files" when each folder
// is opened on its own, but runs from a folder named "Program Files " (which any user
// may create in C:\, as a link to anywhere).
bool has_unsafe_step(std::string_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !is_separator(path[end])) ++end;
    const std::string_view step = path.substr(start, end - start);
    if (!step.empty() && (step.back() == ' ' || step.back() == '.')) return true;
    start = end + 1;
  }
  return false;
}

std::string exit_status_text(std::uint32_t code) {
  if (code & 0x80000000u) return format("exit code: {:#x}", code);
  return format("exit code: {}", code);
}

}  // namespace

bool ryzenadj_configured(const RyzenAdjBridge& bridge) {
  return bridge.enabled && !trim_whitespace(bridge.path).empty();
}

bool acceptable_ryzenadj_path_text(std::string_view path) {
  // A NUL ends the path for the system but not for the checks: "evil.exe", a NUL, then
  // "\ryzenadj.exe". Other control characters only hide what it says.
  if (path.empty() || has_control_character(path)) return false;
  // Two leading separators: a UNC path (\\server\share) or a device path (\\?\, \\.\),
  // which skip the usual name checks or reach other machines. One leading backslash:
  // relative to the current drive, or the object manager's \??\.
  if (path[0] == '\\' || (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1]))) {
    return false;
  }
  // A colon only right after the drive letter: anything else names a stream or device.
  const std::size_t colon = path.find(':');
  if (colon != std::string_view::npos &&
      (colon != 1 || path.find(':', 2) != std::string_view::npos)) {
    return false;
  }
  if (has_unsafe_step(path)) return false;
  if (!is_absolute_path(path)) return false;
  return equals_ignoring_ascii_case(file_name(path), "ryzenadj.exe");
}

std::optional<std::string> usable_ryzenadj_path(const RyzenAdjBridge& bridge,
                                                const FileSystem& files) {
  if (!ryzenadj_configured(bridge)) return std::nullopt;
  const std::string path(trim_whitespace(bridge.path));
  if (!acceptable_ryzenadj_path_text(path)) return std::nullopt;
  if (!files.is_plain_file(path)) return std::nullopt;
  return path;
}

Result<PinnedFile> pin_ryzenadj(const ToolGate& gate, const std::string& path) {
  if (!gate.elevated) return PinnedFile{};
  const auto refused = [](std::string_view why) {
    return make_error(
        format("ryzenadj.exe not run: {}. Running as administrator, Corvane starts it only "
               "when its file and every folder above it can be changed by administrators "
               "only.",
               why));
  };
  if (!gate.security) return refused("its permissions cannot be checked on this system");
  Result<PinnedFile> pinned = gate.security->pin_file(path);
  if (!pinned) return refused(format("its permissions could not be read ({})", pinned.error()));
  // Every object is open now, and none can move any more: each must still be where it
  // was when it was opened.
  if (!pinned->pins) return refused("its file and folders are not held open");
  Result<std::vector<PinnedPlace>> now = pinned->pins->places();
  if (!now) return refused(format("its permissions could not be read ({})", now.error()));
  if (auto problem = moved_problem(pinned->objects, *now)) return refused(*problem);
  if (auto problem = chain_problem(path, pinned->objects)) return refused(*problem);
  if (auto problem = admin_only_problem(pinned->objects)) return refused(*problem);
  return pinned;
}

bool ryzenadj_verified(const RyzenAdjBridge& bridge, const FileSystem& files,
                       const ToolGate& gate) {
  const auto path = usable_ryzenadj_path(bridge, files);
  return path && pin_ryzenadj(gate, *path).ok();
}

std::string ryzenadj_coall_argument(std::int32_t co_offset) {
  const std::int32_t count = co_offset < 0 ? 0x100000 + std::max(co_offset, -30) : 0;
  return format("--set-coall={}", count);
}

std::string ryzenadj_tctl_argument(std::uint32_t celsius) {
  return format("--tctl-temp={}", limits::kTctlTempC.clamp(celsius));
}

RyzenAdjRun run_ryzenadj(ProcessRunner& runner, const std::string& path,
                         const std::vector<std::string>& arguments, const ToolGate& gate,
                         std::chrono::milliseconds timeout) {
  using Outcome = ProcessResult::Outcome;
  if (!acceptable_ryzenadj_path_text(path)) {
    return {false, std::string("ryzenadj.exe not run: its path is not an absolute local path "
                               "to a file named ryzenadj.exe.")};
  }
  for (const std::string& argument : arguments) {
    if (has_control_character(argument)) {
      return {false, std::string("ryzenadj.exe not run: an argument holds a control character.")};
    }
  }
  // Kept until the tool has ended: the file and its folders cannot change meanwhile.
  const Result<PinnedFile> pinned = pin_ryzenadj(gate, path);
  if (!pinned) return {false, pinned.error()};
  // Elevated, the program started is the file that was checked, named by the final path
  // its pin reported, while the pins keep every name on that path unchanged.
  const std::string& program = pinned->objects.empty() ? path : pinned->objects.front().path;
  const ProcessResult result =
      runner.run(ProcessRequest{program, arguments, timeout, gate.environment});
  switch (result.outcome) {
    case Outcome::SpawnFailed:
      return {false, format("Failed to spawn ryzenadj.exe: {}", result.error_text)};
    case Outcome::WaitFailed:
      return {true, format("Failed waiting on ryzenadj.exe: {}", result.error_text)};
    case Outcome::TimedOut:
      return {true, format("ryzenadj.exe timed out after {}s and was terminated.",
                           std::chrono::duration_cast<std::chrono::seconds>(timeout).count())};
    case Outcome::Exited:
      if (result.exit_code == 0) return {true, std::nullopt};
      return {true,
              format("ryzenadj.exe exited with status {}: {}", exit_status_text(result.exit_code),
                     trim_whitespace(utf8_lossy(result.std_err)))};
  }
  return {false, std::string("Failed to spawn ryzenadj.exe")};
}

RyzenAdjRun reset_ryzenadj(RyzenAdjBridge& bridge, ProcessRunner& runner, const FileSystem& files,
                           const ToolGate& gate, std::chrono::milliseconds timeout) {
  const auto path = usable_ryzenadj_path(bridge, files);
  if (!path) return {false, std::string(kRyzenAdjResetNotRun)};
  RyzenAdjRun run = run_ryzenadj(runner, *path, {ryzenadj_coall_argument(0)}, gate, timeout);
  if (run.ok()) {
    bridge.applied = false;
    bridge.last_co = 0;
  }
  return run;
}

}  // namespace corvane
