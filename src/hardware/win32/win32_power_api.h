#pragma once
// The power plan through powrprof.dll's functions looked up at run time.

#include <memory>

#include "hardware/power_api.h"
#include "hardware/win32/powrprof_functions.h"

namespace corvane {

std::unique_ptr<PowerApi> make_win32_power_api(PowrProfFunctions functions);

}  // namespace corvane
