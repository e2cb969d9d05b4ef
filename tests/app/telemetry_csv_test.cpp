/*
 * Checks the telemetry CSV export: the file name built from local time, the text made from a
 * sample history, and the export that reads the shared status, creates the folder, writes the file
 * and returns a notice. The export tests use the real file system in a temporary folder and a fake
 * clock.
 */
#include "app/telemetry_csv.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/paths.h"
#include "platform/posix/std_file_system.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

constexpr const char* kHeader =
    "time,cpu_temp_c,cpu_estimated,cpu_load_pct,cpu_mhz,cpu_uv_mv,cpu_cap_pct,gpu_temp_c,"
    "gpu_load_pct,gpu_mhz,gpu_power_w,gpu_uv_mv,gpu_cap_pct,mode";

// The values show the expected rounding: 71.256 is written as 71.26 with two decimals, 42.44 as
// 42.4 and 48.25 as 48.2 with one.
TelemetrySample sample() {
  TelemetrySample s;
  s.time_label = "14:15:03";
  s.cpu_temp_c = 71.256f;
  s.cpu_estimated = true;
  s.cpu_load_pct = 42.44f;
  s.cpu_mhz = 3800;
  s.cpu.offset_mv = -35;
  s.cpu.cap_pct = 92.0f;
  s.gpu_temp_c = 64.5f;
  s.gpu_load_pct = 12.0f;
  s.gpu_mhz = 1650;
  s.gpu_power_w = 48.25f;
  s.gpu.offset_mv = 0;
  s.gpu.cap_pct = 100.0f;
  s.thermal_mode = ThermalMode::DeepUv;
  return s;
}

TEST(TelemetryCsv, FileNameFromLocalTime) {
  // The local time fields become a YYYYMMDD_HHMMSS stamp between a fixed prefix and the .csv
  // suffix.
  EXPECT_EQ(telemetry_csv_file_name({2026, 3, 12, 14, 15, 3}),
            "corvane_telemetry_20260312_141503.csv");
}

// With no samples the text is the header alone, with no line feed after it.
TEST(TelemetryCsv, EmptyHistoryIsTheHeaderAlone) { EXPECT_EQ(format_telemetry_csv({}), kHeader); }

TEST(TelemetryCsv, RowFormat) {
  TelemetrySample special = sample();
  special.cpu_temp_c = std::numeric_limits<float>::quiet_NaN();
  special.gpu_power_w = -std::numeric_limits<float>::infinity();
  special.thermal_mode = ThermalMode::CoolGlide;
  // Each row starts with a line feed and the last row has none after it; NaN and negative infinity
  // are written as NaN and -inf, and modes as upper-case names with spaces.
  EXPECT_EQ(format_telemetry_csv({sample(), special}),
            std::string(kHeader) +
                "\n14:15:03,71.26,true,42.4,3800,-35,92.0,64.50,12.0,1650,48.2,0,100.0,DEEP UV"
                "\n14:15:03,NaN,true,42.4,3800,-35,92.0,64.50,12.0,1650,-inf,0,100.0,COOL GLIDE");
}

TEST(TelemetryCsv, ExportWritesLiveHistoryAndReportsPath) {
  test::TempDir dir;
  StdFileSystem fs;
  test::FakeClock clock;
  clock.local = {2026, 3, 12, 14, 15, 3};
  auto status = make_shared_status(SharedState::initial());
  status->write([](SharedState& s) { s.history.push_back(sample()); });
  const std::string folder = join_path(dir.path(), "a/b");  // created with its parents
  const std::string notice = export_telemetry_csv(status, fs, folder, clock);
  const std::string path = join_path(folder, "corvane_telemetry_20260312_141503.csv");
  EXPECT_EQ(notice, "Exported CSV to " + path);
  const std::string content = fs.read_file(path).value_or("");
  // rfind at position 0 is a starts-with test: the file must begin with the header.
  EXPECT_EQ(content.rfind(kHeader, 0), 0u);
  EXPECT_EQ(content.back(), 'V');  // "DEEP UV", no final line feed
}

TEST(TelemetryCsv, FailuresAreReported) {
  test::TempDir dir;
  StdFileSystem fs;
  test::FakeClock clock;
  auto status = make_shared_status(SharedState::initial());
  // A regular file where the folder should be.
  const std::string blocker = join_path(dir.path(), "file");
  ASSERT_TRUE(fs.write_file(blocker, "x", false).ok());
  // The regular file stops the folder from being created, and the notice starts with the failure
  // prefix instead of throwing.
  EXPECT_EQ(export_telemetry_csv(status, fs, blocker, clock).rfind("CSV export failed: ", 0), 0u);

  // A poisoned status cannot be read, so the export stops with its own text before touching the
  // disk.
  status->poison();
  EXPECT_EQ(export_telemetry_csv(status, fs, dir.path(), clock),
            "CSV export failed: telemetry status is unavailable");
}

}  // namespace
}  // namespace corvane
