#pragma once
// Screen-reader announcements of the CPU and GPU thermal stages: a live region whose text
// changes only when either stage changes (assertive while a stage is THROT, else polite).
// The region holds the sentence as its value and as the name of its one child text.

#include <cstdint>
#include <string>
#include <string_view>

#include "config/app_config.h"
#include "daemon/telemetry_sample.h"
#include "ui/access/accessibility_tree.h"

namespace corvane {

inline constexpr std::string_view kThermalLiveRegionName = "corvane_thermal_live_region";
inline constexpr std::string_view kThermalLiveRegionLabel = "Thermal state status";
// The part of the region's id its child text takes (access_id_mixed).
inline constexpr std::uint64_t kThermalLiveRegionTextPart = 1;

struct AnnounceCache {
  std::string text;
  ThermalStage cpu_stage = ThermalStage::Cool;
  ThermalStage gpu_stage = ThermalStage::Cool;
};

// "Cool, normal thermal margin" ... "Throttling, immediate cooling clamp active".
std::string_view stage_description(ThermalStage stage);

// Rewrites the cached text when either stage differs from the cached ones; returns whether
// it did.
bool update_announcement(AnnounceCache& cache, const TelemetrySample& latest);

// One visible frame: when announcements are on, updates the cache and, while the tree is
// being built and the text is not empty, emits the live-region node and its text.
// `enabled` is the accessibility setting that switches announcements on.
void announce_thermal_state(AnnounceCache& cache, bool enabled, const TelemetrySample& latest,
                            AccessTree& tree);

}  // namespace corvane
