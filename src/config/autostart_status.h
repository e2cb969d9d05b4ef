#pragma once
// Whether the program starts with Windows, as the autostart entry reads: shown by the
// window and kept with the configuration it sits beside.

#include <string>
#include <string_view>
#include <variant>

namespace corvane {

struct AutostartStatus {
  struct Enabled {};
  struct PathNeedsRefresh {
    std::string current;
    std::string expected;
  };
  struct BlockedByTaskManager {};
  struct Disabled {};
  std::variant<Enabled, PathNeedsRefresh, BlockedByTaskManager, Disabled> value;

  // "Enabled (Active at Windows Login)", "Enabled (Path needs refresh)",
  // "Blocked by Windows Task Manager", "Disabled".
  std::string_view label() const;
  template <class T>
  bool is() const {
    return std::holds_alternative<T>(value);
  }
};

}  // namespace corvane
