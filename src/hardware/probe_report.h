#pragma once
// The --probe report: what the program can see and control on this machine, from one
// telemetry reading of a freshly built controller. Writes no hardware value.

#include <string>

#include "hardware/hardware_controller.h"

namespace corvane {

// Every line ends with "\n".
std::string build_probe_report(HardwareController& controller);

}  // namespace corvane
