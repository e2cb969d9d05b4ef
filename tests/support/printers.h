#pragma once
// How a failed comparison shows the program's records: their fields by name, not their
// bytes. Every test sees these (the test targets include this header first), so that
// GoogleTest picks the same printer in every file.

#include <iosfwd>

namespace corvane {

struct AppConfig;
struct BaselineSnapshot;
struct CanaryReason;
struct DomainWatchdogState;
struct HardwareInfo;
struct PowerPlanBaseline;
struct WatchdogDiskState;

void PrintTo(const AppConfig& config, std::ostream* os);
void PrintTo(const BaselineSnapshot& snapshot, std::ostream* os);
void PrintTo(const CanaryReason& reason, std::ostream* os);
void PrintTo(const DomainWatchdogState& record, std::ostream* os);
void PrintTo(const HardwareInfo& info, std::ostream* os);
void PrintTo(const PowerPlanBaseline& baseline, std::ostream* os);
void PrintTo(const WatchdogDiskState& image, std::ostream* os);

}  // namespace corvane
