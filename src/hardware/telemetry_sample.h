#pragma once
// TEMPORARY: forwarding until the ui include paths are updated.
#include "daemon/telemetry_sample.h"
