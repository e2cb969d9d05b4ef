/*
 * Keeps the event log newest first, dropping the oldest past capacity.
 */
#include "daemon/event_log.h"

namespace corvane {

void add_newest_event(EventLog& log, EventLogEntry entry) {
  log.push_front(std::move(entry));
  while (log.size() > kEventLogCapacity) log.pop_back();
}

}  // namespace corvane
