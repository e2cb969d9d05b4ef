/*
 * Checks announce_thermal_state, which keeps a sentence about the CPU and GPU thermal stages in an
 * AnnounceCache and publishes it as a live status region in the AccessTree. The Announcer helper
 * runs one frame: it starts the tree frame, runs the announcer with the config switch, and looks
 * up the region by its derived id. The tests follow the cache across frames: the text is rebuilt
 * only when a stage changes, the region is assertive while either stage throttles, the switch
 * turned off freezes the cache, and a disabled tree still lets the cache advance.
 */
#include <gtest/gtest.h>

#include "ui/widgets/thermal_announcer.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ui/access/access_events.h"
#include "ui/access/access_snapshot.h"

namespace corvane {
namespace {

// Fills only the stage and temperature fields, and the rest of the sample keeps its defaults.
TelemetrySample sample(ThermalStage cpu, float cpu_temp, ThermalStage gpu, float gpu_temp) {
  TelemetrySample s;
  s.cpu_stage = cpu;
  s.cpu_temp_c = cpu_temp;
  s.gpu_stage = gpu;
  s.gpu_temp_c = gpu_temp;
  return s;
}

// Holds the state that must last across frames: the cache, the tree, and a config whose announce
// switch starts out on.
struct Announcer {
  AnnounceCache cache;
  AccessTree tree;
  AppConfig config;

  const AccessNode* frame(const TelemetrySample& s) {
    // begin_frame starts a fresh frame before the announcer adds its nodes, so the lookup below
    // reads what this frame produced.
    tree.begin_frame();
    announce_thermal_state(cache, config.a11y.announce_thermal_transitions, s, tree);
    return tree.find(access_id_from_name("corvane_thermal_live_region"));
  }
};

TEST(ThermalAnnouncer, NothingUntilTheStagesFirstLeaveCool) {
  Announcer a;
  // Both stages are Cool, matching the cache's starting stages, so nothing has changed, no region
  // is emitted and no text is built.
  EXPECT_EQ(a.frame(sample(ThermalStage::Cool, 50.0f, ThermalStage::Cool, 45.0f)), nullptr);
  EXPECT_TRUE(a.cache.text.empty());
}

TEST(ThermalAnnouncer, CpuWarmingGivesOnePoliteAnnouncement) {
  Announcer a;
  // Temperatures print with one decimal, so 81.25 shows as 81.2 and 60.04 as 60.0; a change that
  // involves no throttling is polite.
  const AccessNode* node = a.frame(sample(ThermalStage::Warm, 81.25f, ThermalStage::Cool, 60.04f));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(
      node->value,
      "CPU Warm, active undervolt recommended at 81.2 degrees; GPU Cool, normal thermal margin at "
      "60.0 degrees");
  EXPECT_EQ(node->label, "Thermal state status");
  EXPECT_EQ(node->role, AccessRole::StatusText);
  EXPECT_EQ(node->live, LiveSetting::Polite);
}

TEST(ThermalAnnouncer, TextChangesOnlyOnStageChanges) {
  Announcer a;
  // The second frame keeps both stages, so the region still carries the sentence built at 80.0 and
  // 50.0 even though the temperatures moved; the Hot frame then rebuilds it at 90.0.
  a.frame(sample(ThermalStage::Warm, 80.0f, ThermalStage::Cool, 50.0f));
  const std::string first = a.cache.text;
  // Same stages, other temperatures: the text and the node keep the first temperatures.
  const AccessNode* node = a.frame(sample(ThermalStage::Warm, 84.0f, ThermalStage::Cool, 55.0f));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->value, first);
  node = a.frame(sample(ThermalStage::Hot, 90.0f, ThermalStage::Cool, 55.0f));
  EXPECT_NE(node->value, first);
  EXPECT_NE(node->value.find("Hot, approaching thermal limit at 90.0"), std::string::npos);
}

TEST(ThermalAnnouncer, ThrottleIsAssertiveUntilNeitherStageIsThrottled) {
  Announcer a;
  struct Step {
    ThermalStage cpu;
    ThermalStage gpu;
    LiveSetting live;
  } steps[] = {{ThermalStage::Warm, ThermalStage::Throttle, LiveSetting::Assertive},
               {ThermalStage::Hot, ThermalStage::Throttle, LiveSetting::Assertive},
               {ThermalStage::Hot, ThermalStage::Hot, LiveSetting::Polite},
               {ThermalStage::Throttle, ThermalStage::Hot, LiveSetting::Assertive}};
  // The region is assertive whenever either stage is Throttle, whatever the other stage is, and
  // drops back to polite once both stages are Hot.
  for (const Step& s : steps) {
    const AccessNode* node = a.frame(sample(s.cpu, 90.0f, s.gpu, 88.0f));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->live, s.live);
  }
  // After the last step the cached text names the throttling CPU.
  EXPECT_NE(a.cache.text.find("Throttling, immediate cooling clamp active"), std::string::npos);
}

// With the switch off the announcer neither emits the region nor touches the cache, so cpu_stage
// stays at its Cool start and Hot still counts as a change once the switch is back on.
TEST(ThermalAnnouncer, OffMeansNoNodeAndNoCacheUpdate) {
  Announcer a;
  a.config.a11y.announce_thermal_transitions = false;
  EXPECT_EQ(a.frame(sample(ThermalStage::Hot, 95.0f, ThermalStage::Cool, 40.0f)), nullptr);
  EXPECT_TRUE(a.cache.text.empty());
  EXPECT_EQ(a.cache.cpu_stage, ThermalStage::Cool);
  // Switched back on: announces at once, because the stages changed meanwhile.
  a.config.a11y.announce_thermal_transitions = true;
  EXPECT_NE(a.frame(sample(ThermalStage::Hot, 95.0f, ThermalStage::Cool, 40.0f)), nullptr);
}

// With the tree disabled no node comes back, yet the cache keeps following the stage changes; the
// final frame repeats the last stages, so the region shows the sentence built at 92.5, not 93.0.
TEST(ThermalAnnouncer, CacheFollowsWithoutAnAccessibilityClient) {
  Announcer a;
  a.tree.set_enabled(false);
  EXPECT_EQ(a.frame(sample(ThermalStage::Warm, 80.0f, ThermalStage::Cool, 50.0f)), nullptr);
  EXPECT_EQ(a.frame(sample(ThermalStage::Hot, 92.5f, ThermalStage::Warm, 70.0f)), nullptr);
  a.tree.set_enabled(true);
  const AccessNode* node = a.frame(sample(ThermalStage::Hot, 93.0f, ThermalStage::Warm, 71.0f));
  ASSERT_NE(node, nullptr);
  EXPECT_NE(node->value.find("at 92.5 degrees"), std::string::npos);
}

// A reader that speaks names on a live-region change hears the sentence: it is the name
// of the region's one child, which keeps its id, so a stage change is announced on the
// region and renames its text.
TEST(ThermalAnnouncer, TheSentenceIsReadByNameAsTheRegionsText) {
  Announcer a;
  const AccessNode* region = a.frame(sample(ThermalStage::Warm, 61.24f, ThermalStage::Cool, 48.0f));
  ASSERT_NE(region, nullptr);
  const AccessId region_id = region->id;
  std::vector<const AccessNode*> kids = a.tree.children(region_id);
  ASSERT_EQ(kids.size(), 1u);
  EXPECT_EQ(kids[0]->role, AccessRole::Label);
  EXPECT_EQ(kids[0]->label,
            "CPU Warm, active undervolt recommended at 61.2 degrees; GPU Cool, normal thermal "
            "margin at 48.0 degrees");
  const AccessId text_id = kids[0]->id;
  // Snapshot number 1 is taken before the stage change so it can be diffed against the snapshot
  // taken after.
  const std::shared_ptr<const AccessSnapshot> before = AccessSnapshot::make(a.tree, 1.0f, 1);

  // The GPU moving to Throttle is a stage change, so the text is rebuilt and the region turns
  // assertive.
  region = a.frame(sample(ThermalStage::Warm, 66.0f, ThermalStage::Throttle, 88.04f));
  ASSERT_NE(region, nullptr);
  kids = a.tree.children(region_id);
  ASSERT_EQ(kids.size(), 1u);
  // The child keeps its id across the change, which is what lets the diff report it as renamed.
  EXPECT_EQ(kids[0]->id, text_id);
  EXPECT_EQ(kids[0]->label, region->value);
  EXPECT_NE(kids[0]->label.find("GPU Throttling, immediate cooling clamp active at 88.0"),
            std::string::npos);

  const std::shared_ptr<const AccessSnapshot> after = AccessSnapshot::make(a.tree, 1.0f, 2);
  std::vector<std::string> events;
  for (const AccessEvent& e : diff_snapshots(before.get(), *after)) {
    if (e.kind == AccessEvent::Kind::LiveRegionChanged && e.id == region_id)
      events.push_back(e.live == LiveSetting::Assertive ? "assertive news" : "polite news");
    if (e.kind == AccessEvent::Kind::NameChanged && e.id == text_id) events.push_back("renamed");
  }
  // The events are sorted because their order in the diff is not under test; the filtered list
  // must hold exactly these two entries.
  std::sort(events.begin(), events.end());
  EXPECT_EQ(events, (std::vector<std::string>{"assertive news", "renamed"}));
}

TEST(ThermalAnnouncer, StageDescriptions) {
  // Each phrase is the part placed after the device name in the sentence, as in "CPU Warm, active
  // undervolt recommended at 81.2 degrees".
  EXPECT_EQ(stage_description(ThermalStage::Cool), "Cool, normal thermal margin");
  EXPECT_EQ(stage_description(ThermalStage::Warm), "Warm, active undervolt recommended");
  EXPECT_EQ(stage_description(ThermalStage::Hot), "Hot, approaching thermal limit");
  EXPECT_EQ(stage_description(ThermalStage::Throttle),
            "Throttling, immediate cooling clamp active");
}

}  // namespace
}  // namespace corvane
