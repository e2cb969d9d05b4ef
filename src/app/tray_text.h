#pragma once
// The one line the tray shows about the daemon (tooltip and the menu's status item).

#include <string>

#include "daemon/telemetry_sample.h"

namespace corvane {

// "Corvane [<mode>] — CPU <t>°C (<mv>mV)", with " | GPU <t>°C (<mv>mV)" while the sample
// has a GPU; temperatures without decimals.
std::string tray_text(const TelemetrySample& latest);

}  // namespace corvane
