#pragma once
// The command line of corvane.exe. Options match exactly and case-sensitively; anything
// unrecognised is ignored without a message.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

struct LaunchOptions {
  bool start_minimized = false;
  bool probe = false;
  bool safe_stock = false;
  bool portable = false;
  std::optional<std::uint32_t> wait_pid;
  std::optional<std::string> screenshot_dir;

  friend bool operator==(const LaunchOptions&, const LaunchOptions&) = default;
};

// One argument as the system handed it: its UTF-8 text, or none when it was not valid
// Unicode (such an argument is never an option nor an option's value; it is skipped).
using Argument = std::optional<std::string>;

// Arguments after the program name, in order.
LaunchOptions parse_launch_options(const std::vector<Argument>& args);

// Decimal digits with at most one leading "+", fitting 32 bits unsigned; none otherwise.
std::optional<std::uint32_t> parse_wait_pid(std::string_view text);

// The window starts hidden only when asked to and no screenshot folder keeps it visible.
bool start_hidden(const LaunchOptions& options);

}  // namespace corvane
