#pragma once
// The watchdog step of --safe-stock: when watchdog_state.json loads, mark it clean and
// save it (a save error is ignored); when it is missing or rejected, write nothing. The
// watchdog's own loader, marking and saver do it (daemon/watchdog_state_file.h).

#include "daemon/watchdog_state_file.h"
