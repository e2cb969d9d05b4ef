/*
 * Tests the power-plan code against a FakePowerApi that logs each call as text, such as
 * "PowerWriteACValueIndex PROCTHROTTLEMAX=50", and fails any call named in its failures map with
 * the mapped code. take_calls hands back the log and empties it. The baseline is captured once per
 * PowerPlanState and kept there. write_cpu_cap and restore_power_plan write from that baseline,
 * each ending with PowerSetActiveScheme. Baselines read back from a file are clamped, and their
 * scheme is checked against the recorded and active schemes before any write.
 */
#include "hardware/power_plan.h"

#include <gtest/gtest.h>

#include "support/hardware/fake_power_api.h"

namespace corvane {
namespace {

using test::FakePowerApi;
using test::kBalancedScheme;

// Surrounding blanks and braces are stripped and upper-case hex is accepted, while formatting
// always gives bare lower-case text.
TEST(SchemeGuid, ParsesBracedUpperCaseAndFormatsLowerCase) {
  const auto guid = parse_scheme_guid("  {54533251-82BE-4824-96C1-47B60B740D00}  ");
  ASSERT_TRUE(guid.ok());
  EXPECT_EQ(guid.value(), kProcessorSettingsSubgroup);
  EXPECT_EQ(format_scheme_guid(guid.value()), "54533251-82be-4824-96c1-47b60b740d00");
  EXPECT_EQ(format_scheme_guid(kBalancedScheme), "381b4222-f694-41f0-9685-ff5bb260df2e");
}

// The bad inputs are a missing dash, a dash one digit early, a non-hex 'g', empty text, empty
// braces, a leading '+' and an extra group; each error quotes the input exactly as given.
TEST(SchemeGuid, RejectsMalformedTextWithTheWholeInput) {
  for (const char* bad :
       {"381b4222-f694-41f0-9685ff5bb260df2e", "381b4222-f694-41f0-968-5ff5bb260df2e",
        "381b4222-f694-41f0-9685-ff5bb260df2g", "", "{}", "+81b4222-f694-41f0-9685-ff5bb260df2e",
        "381b4222-f694-41f0-9685-ff5bb260df2e-00"}) {
    const auto guid = parse_scheme_guid(bad);
    ASSERT_FALSE(guid.ok()) << bad;
    EXPECT_EQ(guid.error().text(), std::string("Invalid power scheme GUID: ") + bad);
  }
}

// Code 5 gets the elevation wording; any other code gets the plain "(Win32 error N)" form.
TEST(PowerPlanError, TextsNameTheCall) {
  EXPECT_EQ(power_call_error("PowerSetActiveScheme", 87).text(),
            "PowerSetActiveScheme (Win32 error 87)");
  EXPECT_EQ(
      power_call_error("PowerWriteACValueIndex", 5).text(),
      "Power plan elevation required: PowerWriteACValueIndex returned ERROR_ACCESS_DENIED (5); "
      "run elevated to adjust Windows Power Plan.");
}

// The active scheme is read first, then each of the four settings AC before DC. A second capture
// with the same state is answered from the state alone.
TEST(CapturePowerBaseline, ReadsTheFourSettingsOnceAcThenDc) {
  FakePowerApi api = FakePowerApi::with_stock_scheme(kBalancedScheme);
  PowerPlanState state;
  const auto baseline = capture_power_baseline(api, state);
  ASSERT_TRUE(baseline.ok());
  EXPECT_EQ(api.take_calls(),
            (std::vector<std::string>{
                "PowerGetActiveScheme", "PowerReadACValueIndex PROCFREQMAX",
                "PowerReadDCValueIndex PROCFREQMAX", "PowerReadACValueIndex PROCFREQMAX1",
                "PowerReadDCValueIndex PROCFREQMAX1", "PowerReadACValueIndex PROCTHROTTLEMAX",
                "PowerReadDCValueIndex PROCTHROTTLEMAX", "PowerReadACValueIndex PERFBOOSTMODE",
                "PowerReadDCValueIndex PERFBOOSTMODE"}));
  // After the GUID come AC/DC pairs for PROCFREQMAX, PROCFREQMAX1, PROCTHROTTLEMAX and
  // PERFBOOSTMODE, which is the read order above.
  PowerPlanBaseline expected{"381b4222-f694-41f0-9685-ff5bb260df2e", 0, 0, 0, 0, 100, 100, 2, 1};
  EXPECT_EQ(baseline.value(), expected);

  const auto again = capture_power_baseline(api, state);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value(), expected);
  // take_calls emptied the log, so an empty log here means the second capture made no API call.
  EXPECT_TRUE(api.calls.empty());  // the kept copy
}

// A setting the scheme lacks becomes nullopt rather than an error, but a failed read ends the
// capture and leaves state.baseline unset.
TEST(CapturePowerBaseline, MissingSettingReadsAsAbsentAndErrorsStopIt) {
  FakePowerApi api = FakePowerApi::with_stock_scheme(kBalancedScheme);
  api.schemes[kBalancedScheme].erase("PERFBOOSTMODE");
  PowerPlanState state;
  const auto baseline = capture_power_baseline(api, state);
  ASSERT_TRUE(baseline.ok());
  EXPECT_EQ(baseline.value().perfboostmode_ac, std::nullopt);
  EXPECT_EQ(baseline.value().perfboostmode_dc, std::nullopt);

  FakePowerApi denied = FakePowerApi::with_stock_scheme(kBalancedScheme);
  denied.failures["PowerReadDCValueIndex PROCFREQMAX1"] = 5;
  PowerPlanState fresh;
  const auto failed = capture_power_baseline(denied, fresh);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().kind, PowerPlanError::Kind::ElevationRequired);
  EXPECT_FALSE(fresh.baseline.has_value());

  FakePowerApi wine;  // PowerGetActiveScheme is not implemented there
  // Code 120 is not an elevation case, so it gets the plain form.
  wine.failures["PowerGetActiveScheme"] = 120;
  EXPECT_EQ(capture_power_baseline(wine, fresh).error().text(),
            "PowerGetActiveScheme (Win32 error 120)");
  FakePowerApi no_scheme;  // success without a scheme
  // A success that yields no scheme is still reported, with code 0.
  EXPECT_EQ(capture_power_baseline(no_scheme, fresh).error().text(),
            "PowerGetActiveScheme (Win32 error 0)");
}

// At 50 % boost is written as 0 on both AC and DC; `wrote` records that at least one write reached
// the plan.
TEST(WriteCpuCap, WritesThrottleFrequenciesBoostThenActivates) {
  FakePowerApi api = FakePowerApi::with_stock_scheme(kBalancedScheme);
  PowerPlanState state;
  const PowerPlanBaseline baseline = capture_power_baseline(api, state).value();
  api.calls.clear();
  bool wrote = false;
  EXPECT_FALSE(write_cpu_cap(api, baseline, 50, 1600, wrote).has_value());
  EXPECT_TRUE(wrote);
  EXPECT_EQ(
      api.take_calls(),
      (std::vector<std::string>{
          "PowerWriteACValueIndex PROCTHROTTLEMAX=50", "PowerWriteDCValueIndex PROCTHROTTLEMAX=50",
          "PowerWriteACValueIndex PROCFREQMAX=1600", "PowerWriteDCValueIndex PROCFREQMAX=1600",
          "PowerWriteACValueIndex PROCFREQMAX1=1600", "PowerWriteDCValueIndex PROCFREQMAX1=1600",
          "PowerWriteACValueIndex PERFBOOSTMODE=0", "PowerWriteDCValueIndex PERFBOOSTMODE=0",
          "PowerSetActiveScheme"}));

  // At 75 % and above boost goes back to its stock values.
  EXPECT_FALSE(write_cpu_cap(api, baseline, 80, 2560, wrote).has_value());
  // Six throttle and frequency writes come first, so entries 6 and 7 are the boost pair, which
  // takes the baseline's AC 2 and DC 1.
  const auto calls = api.take_calls();
  EXPECT_EQ(calls[6], "PowerWriteACValueIndex PERFBOOSTMODE=2");
  EXPECT_EQ(calls[7], "PowerWriteDCValueIndex PERFBOOSTMODE=1");
}

// With no stock boost values there are six writes plus the activation, 7 calls, and restore skips
// boost too.
TEST(WriteCpuCap, WithoutStockBoostValuesLeavesBoostAlone) {
  FakePowerApi api = FakePowerApi::with_stock_scheme(kBalancedScheme);
  api.schemes[kBalancedScheme].erase("PERFBOOSTMODE");
  PowerPlanState state;
  const PowerPlanBaseline baseline = capture_power_baseline(api, state).value();
  api.calls.clear();
  bool wrote = false;
  EXPECT_FALSE(write_cpu_cap(api, baseline, 80, 2560, wrote).has_value());
  EXPECT_EQ(api.calls.size(), 7u);
  EXPECT_EQ(api.calls.back(), "PowerSetActiveScheme");

  api.calls.clear();
  // Restore does nothing unless the state says a cap was applied.
  state.applied = true;
  EXPECT_FALSE(restore_power_plan(api, state).has_value());
  for (const auto& call : api.calls)
    EXPECT_EQ(call.find("PERFBOOSTMODE"), std::string::npos) << call;
}

// Failures on the frequency and boost writes are passed over. A throttle failure is returned, and
// the calls after it are not made.
TEST(WriteCpuCap, ToleratesMissingFrequencySettingsButNotAMissingThrottle) {
  FakePowerApi api = FakePowerApi::with_stock_scheme(kBalancedScheme);
  PowerPlanState state;
  const PowerPlanBaseline baseline = capture_power_baseline(api, state).value();
  bool wrote = false;
  api.failures["PowerWriteACValueIndex PROCFREQMAX1"] = 2;
  api.failures["PowerWriteACValueIndex PERFBOOSTMODE"] = 87;  // boost failures are ignored
  EXPECT_FALSE(write_cpu_cap(api, baseline, 50, 1600, wrote).has_value());

  api.failures = {{"PowerWriteDCValueIndex PROCTHROTTLEMAX", 2}};
  const auto failed = write_cpu_cap(api, baseline, 50, 1600, wrote);
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(failed->text(), "PowerWriteDCValueIndex (Win32 error 2)");
  EXPECT_TRUE(wrote);  // the AC value went through: the plan is half changed

  api.failures = {{"PowerWriteACValueIndex PROCTHROTTLEMAX", 5}};
  api.calls.clear();
  ASSERT_TRUE(write_cpu_cap(api, baseline, 50, 1600, wrote).has_value());
  EXPECT_FALSE(wrote);
  EXPECT_EQ(api.calls.size(), 1u);  // the first failure ends it

  // The scheme text is parsed again on every write, so a corrupted baseline fails with the parse
  // error.
  PowerPlanBaseline broken = baseline;
  broken.scheme_guid_str = "nonsense";
  EXPECT_EQ(write_cpu_cap(api, broken, 50, 1600, wrote)->text(),
            "Invalid power scheme GUID: nonsense");
}

// Restore writes only the values the baseline holds, naming each failed call with "(restore)".
// After a failure the state is kept, so a later restore can try again.
TEST(RestorePowerPlan, WritesPresentValuesUnderRestoreNamesAndKeepsStateOnFailure) {
  FakePowerApi api = FakePowerApi::with_stock_scheme(kBalancedScheme);
  PowerPlanState state;
  EXPECT_FALSE(restore_power_plan(api, state).has_value());  // nothing captured: nothing to do
  EXPECT_TRUE(api.calls.empty());

  (void)capture_power_baseline(api, state);
  state.applied = true;
  state.last_throttle_pct = 50;
  state.last_freq_mhz = 1600;
  api.calls.clear();
  // Only the fourth write fails, yet the whole restore reports failure.
  api.failures["PowerWriteDCValueIndex PROCFREQMAX"] = 5;
  const auto failed = restore_power_plan(api, state);
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(
      failed->text(),
      "Power plan elevation required: PowerWriteDCValueIndex(restore) returned ERROR_ACCESS_DENIED "
      "(5); run elevated to adjust Windows Power Plan.");
  EXPECT_TRUE(state.applied);
  EXPECT_EQ(state.last_throttle_pct, 50u);

  api.failures.clear();
  api.calls.clear();
  EXPECT_FALSE(restore_power_plan(api, state).has_value());
  EXPECT_EQ(
      api.calls,
      (std::vector<std::string>{
          "PowerWriteACValueIndex PROCTHROTTLEMAX=100",
          "PowerWriteDCValueIndex PROCTHROTTLEMAX=100", "PowerWriteACValueIndex PROCFREQMAX=0",
          "PowerWriteDCValueIndex PROCFREQMAX=0", "PowerWriteACValueIndex PROCFREQMAX1=0",
          "PowerWriteDCValueIndex PROCFREQMAX1=0", "PowerWriteACValueIndex PERFBOOSTMODE=2",
          "PowerWriteDCValueIndex PERFBOOSTMODE=1", "PowerSetActiveScheme"}));
  // Only a full success clears applied and the last cap values.
  EXPECT_FALSE(state.applied);
  EXPECT_EQ(state.last_throttle_pct, std::nullopt);
  EXPECT_EQ(state.last_freq_mhz, std::nullopt);
}

// baseline_snapshot.json is the user's to edit, and the elevated program writes what it
// holds: every value is brought into its range first.
TEST(WritePowerBaseline, ClampsEveryValueToItsRangeBeforeWriting) {
  // Throttle values are clamped to 100 and boost to kMaxPerfBoostMode (6 in the log). Frequencies
  // are passed through, as the 4000000000 write shows, and the nullopt DC PROCFREQMAX1 is left
  // unwritten.
  FakePowerApi api = FakePowerApi::with_stock_scheme(kBalancedScheme);
  const PowerPlanBaseline forged{"381b4222-f694-41f0-9685-ff5bb260df2e",
                                 4000000000u,
                                 0,
                                 2800,
                                 std::nullopt,
                                 250,
                                 4294967295u,
                                 7,
                                 6};
  EXPECT_FALSE(write_power_baseline(api, forged).has_value());
  EXPECT_EQ(
      api.calls,
      (std::vector<std::string>{
          "PowerWriteACValueIndex PROCTHROTTLEMAX=100",
          "PowerWriteDCValueIndex PROCTHROTTLEMAX=100",
          "PowerWriteACValueIndex PROCFREQMAX=4000000000", "PowerWriteDCValueIndex PROCFREQMAX=0",
          "PowerWriteACValueIndex PROCFREQMAX1=2800", "PowerWriteACValueIndex PERFBOOSTMODE=6",
          "PowerWriteDCValueIndex PERFBOOSTMODE=6", "PowerSetActiveScheme"}));

  // Clamping is idempotent.
  const PowerPlanBaseline clamped = clamped_power_baseline(forged);
  EXPECT_EQ(clamped.procthrottlemax_ac, 100u);
  EXPECT_EQ(clamped.perfboostmode_ac, kMaxPerfBoostMode);
  EXPECT_EQ(clamped_power_baseline(clamped), clamped);
  // The DC throttle of 30 and DC boost of 0 stay as they are, so only values above a range are
  // lowered.
  const PowerPlanBaseline stock{"381b4222-f694-41f0-9685-ff5bb260df2e", 0, 0, 0, 0, 100, 30, 2, 0};
  EXPECT_EQ(clamped_power_baseline(stock), stock);  // values in range are left alone

  // The boost values a cap of 75 % or more writes back are clamped too.
  api.calls.clear();
  bool wrote_any = false;
  // At 80 % the boost written back is also the clamped 6, not the forged 7.
  EXPECT_FALSE(write_cpu_cap(api, forged, 80, 2400, wrote_any).has_value());
  EXPECT_EQ(api.calls[6], "PowerWriteACValueIndex PERFBOOSTMODE=6");
}

// Each case pairs a baseline scheme with the file's recorded scheme and gives the expected problem
// text, or nullopt when the pair is accepted.
struct SchemeCase {
  const char* scheme;    // the baseline's own
  const char* recorded;  // the file's record beside it
  std::optional<std::string> problem;
};

// Only the scheme this program captured (the active one, recorded twice in the file) may
// be written and activated.
TEST(RecordedBaseline, OnlyTheRecordedActiveSchemeIsAccepted) {
  const std::string balanced = "381b4222-f694-41f0-9685-ff5bb260df2e";
  const std::string other = "8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c";
  const std::string skipped = "Power plan recovery skipped: the recorded scheme ";
  const std::string tail = "; its values were not written back";
  // The braced upper-case form and a trailing newline are both accepted against the lower-case
  // record, so schemes are compared as parsed values. The empty/empty case reports the malformed
  // GUID, not a mismatch, so well-formedness is checked first.
  const std::vector<SchemeCase> cases{
      {balanced.c_str(), balanced.c_str(), std::nullopt},
      {"{381B4222-F694-41F0-9685-FF5BB260DF2E}", balanced.c_str(), std::nullopt},
      {other.c_str(), other.c_str(),
       skipped + other + " is not the active scheme (" + balanced + ")" + tail},
      {balanced.c_str(), other.c_str(),
       skipped + balanced + " differs from the captured scheme the file records (" + other + ")" +
           tail},
      {balanced.c_str(), "",
       skipped + balanced + " differs from the captured scheme the file records ()" + tail},
      {"381b4222-f694-41f0-9685-ff5bb260df2e\n", balanced.c_str(), std::nullopt},
      {"381b4222-f694-41f0-9685-ff5bb260df2", balanced.c_str(),
       skipped + "381b4222-f694-41f0-9685-ff5bb260df2 is not a well-formed scheme GUID" + tail},
      {"", "", skipped + " is not a well-formed scheme GUID" + tail},
  };
  for (const SchemeCase& c : cases) {
    PowerPlanBaseline baseline;
    baseline.scheme_guid_str = c.scheme;
    // kBalancedScheme stands as the active scheme in every case.
    EXPECT_EQ(recorded_baseline_problem(baseline, c.recorded, kBalancedScheme), c.problem)
        << c.scheme << " / " << c.recorded;
  }
}

}  // namespace
}  // namespace corvane
