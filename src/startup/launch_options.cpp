/*
 * Parses corvane.exe's arguments in one pass: flags set booleans, while --wait-pid and
 * --screenshot-dir take their value either from the next argument or from after "=". A later
 * occurrence overwrites an earlier one.
 */
#include "startup/launch_options.h"

namespace corvane {
namespace {

constexpr std::string_view kWaitPidEq = "--wait-pid=";
constexpr std::string_view kScreenshotDirEq = "--screenshot-dir=";

}  // namespace

std::optional<std::uint32_t> parse_wait_pid(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Checked after each digit, so value never exceeds 10 × 0xFFFFFFFF + 9, well inside 64 bits;
    // "4294967296" is rejected.
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

LaunchOptions parse_launch_options(const std::vector<Argument>& args) {
  LaunchOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!args[i]) continue;
    const std::string& arg = *args[i];
    if (arg == "-m" || arg == "--minimized" || arg == "--background") {
      options.start_minimized = true;
    } else if (arg == "--probe") {
      options.probe = true;
    } else if (arg == "--safe-stock") {
      options.safe_stock = true;
    } else if (arg == "--portable") {
      options.portable = true;
    } else if (arg == "--wait-pid") {
      if (i + 1 < args.size()) {
        ++i;  // consumed whatever it is, never read as an option
        // "--wait-pid --probe" consumes "--probe" as the PID text, giving no PID and leaving probe
        // unset; invalid text also clears an earlier PID, while a trailing "--wait-pid" with
        // nothing after keeps it.
        options.wait_pid = args[i] ? parse_wait_pid(*args[i]) : std::nullopt;
      }
    } else if (arg.rfind(kWaitPidEq, 0) == 0) {
      // "--wait-pid=" with empty or invalid text sets no PID, clearing an earlier one.
      options.wait_pid = parse_wait_pid(std::string_view(arg).substr(kWaitPidEq.size()));
    } else if (arg == "--screenshot-dir") {
      if (i + 1 < args.size()) {
        ++i;
        // A value that is not valid Unicode cannot name a folder; it is consumed and dropped.
        if (args[i]) options.screenshot_dir = *args[i];
      }
    } else if (arg.rfind(kScreenshotDirEq, 0) == 0) {
      // "--screenshot-dir=" with nothing after sets an empty folder name, which still counts as
      // given for start_hidden.
      options.screenshot_dir = arg.substr(kScreenshotDirEq.size());
    }
  }
  return options;
}

bool start_hidden(const LaunchOptions& options) {
  return options.start_minimized && !options.screenshot_dir.has_value();
}

}  // namespace corvane
