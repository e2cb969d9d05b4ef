#pragma once
// The user-visible history of what the system did, newest first, at most 120 entries.
// Held in memory inside the shared status; never written to disk.

#include <cstddef>
#include <deque>
#include <string>

namespace corvane {

inline constexpr std::size_t kEventLogCapacity = 120;

struct EventLogEntry {
  std::string time;  // local "%H:%M:%S"
  std::string category;
  std::string message;
  bool warning = false;
  friend bool operator==(const EventLogEntry&, const EventLogEntry&) = default;
};

using EventLog = std::deque<EventLogEntry>;

// Inserts at the front and drops from the back beyond the capacity.
void add_newest_event(EventLog& log, EventLogEntry entry);

}  // namespace corvane
