#pragma once
// The window's single notice line: the outcome of the user's last action, shown for 6 s
// and then simply no longer shown (it is replaced by the next one, never cleared).

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "core/clock.h"

namespace corvane {

inline constexpr std::chrono::milliseconds kNoticeLifetime{6000};

struct Notice {
  std::string text;
  Instant set_at{};
};

// The text while the notice is younger than 6 s at `now`, else none.
std::optional<std::string_view> shown_notice(const std::optional<Notice>& notice, Instant now);

}  // namespace corvane
