#include "ui/widgets/thermal_announcer.h"

#include "core/text_format.h"

namespace corvane {

std::string_view stage_description(ThermalStage stage) {
  switch (stage) {
    case ThermalStage::Cool: return "Cool, normal thermal margin";
    case ThermalStage::Warm: return "Warm, active undervolt recommended";
    case ThermalStage::Hot: return "Hot, approaching thermal limit";
    case ThermalStage::Throttle: return "Throttling, immediate cooling clamp active";
  }
  return "Cool, normal thermal margin";
}

bool update_announcement(AnnounceCache& cache, const TelemetrySample& latest) {
  if (latest.cpu_stage == cache.cpu_stage && latest.gpu_stage == cache.gpu_stage) return false;
  cache.cpu_stage = latest.cpu_stage;
  cache.gpu_stage = latest.gpu_stage;
  cache.text = format("CPU {} at {:.1f} degrees; GPU {} at {:.1f} degrees",
                      stage_description(latest.cpu_stage), latest.cpu_temp_c,
                      stage_description(latest.gpu_stage), latest.gpu_temp_c);
  return true;
}

void announce_thermal_state(AnnounceCache& cache, bool enabled, const TelemetrySample& latest,
                            AccessTree& tree) {
  if (!enabled) return;
  update_announcement(cache, latest);
  if (cache.text.empty() || !tree.enabled()) return;
  const bool throttling =
      latest.cpu_stage == ThermalStage::Throttle || latest.gpu_stage == ThermalStage::Throttle;
  AccessNode node;
  node.id = access_id_from_name(kThermalLiveRegionName);
  node.role = AccessRole::StatusText;
  node.label = std::string(kThermalLiveRegionLabel);
  node.value = cache.text;
  node.live = throttling ? LiveSetting::Assertive : LiveSetting::Polite;
  const AccessId region = tree.add(std::move(node));
  // The sentence is also the name of the region's one child, as the notice's text is: a
  // reader that speaks names on a change would otherwise say only the region's name. The
  // child keeps its id, so a stage change renames it.
  AccessNode sentence;
  sentence.id = access_id_mixed(region, kThermalLiveRegionTextPart);
  sentence.role = AccessRole::Label;
  sentence.label = cache.text;
  tree.push_parent(region);
  tree.add(std::move(sentence));
  tree.pop_parent();
}

}  // namespace corvane
