#include "hardware/ryzenadj_bridge.h"

#include <algorithm>

#include "core/text_format.h"
#include "core/utf8_text.h"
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

std::string exit_status_text(std::uint32_t code) {
  if (code & 0x80000000u) return format("exit code: {:#x}", code);
  return format("exit code: {}", code);
}

}  // namespace

bool ryzenadj_configured(const RyzenAdjBridge& bridge) {
  return bridge.enabled && !trim_whitespace(bridge.path).empty();
}

std::optional<std::string> usable_ryzenadj_path(const RyzenAdjBridge& bridge,
                                                const FileSystem& files) {
  if (!ryzenadj_configured(bridge)) return std::nullopt;
  const std::string path(trim_whitespace(bridge.path));
  if (!is_absolute_path(path)) return std::nullopt;
  if (!equals_ignoring_ascii_case(file_name(path), "ryzenadj.exe")) return std::nullopt;
  if (!files.is_plain_file(path)) return std::nullopt;
  return path;
}

std::string ryzenadj_coall_argument(std::int32_t co_offset) {
  const std::int32_t count = co_offset < 0 ? 0x100000 + std::max(co_offset, -30) : 0;
  return format("--set-coall={}", count);
}

std::string ryzenadj_tctl_argument(std::uint32_t celsius) {
  return format("--tctl-temp={}", std::clamp<std::uint32_t>(celsius, 65, 95));
}

RyzenAdjRun run_ryzenadj(ProcessRunner& runner, const std::string& path,
                         const std::vector<std::string>& arguments,
                         std::chrono::milliseconds timeout) {
  using Outcome = ProcessResult::Outcome;
  const ProcessResult result = runner.run(ProcessRequest{path, arguments, timeout});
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
                           std::chrono::milliseconds timeout) {
  const auto path = usable_ryzenadj_path(bridge, files);
  if (!path) return {false, std::string(kRyzenAdjResetNotRun)};
  RyzenAdjRun run = run_ryzenadj(runner, *path, {ryzenadj_coall_argument(0)}, timeout);
  if (run.ok()) {
    bridge.applied = false;
    bridge.last_co = 0;
  }
  return run;
}

}  // namespace corvane
