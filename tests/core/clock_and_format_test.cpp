/*
 * Tests zero-padded date and time texts, the brace-placeholder formatter and the Result/Status
 * types. The format table shows that rounding follows the binary value: 82.25f is an exact tie and
 * gives 82.2, while -2.55 is stored just above -2.55 and gives -2.5. Output never uses a locale's
 * grouping or comma. A NaN prints without a sign even when its sign bit is set, while negative
 * numbers and negative zero keep theirs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/clock.h"
#include "core/result.h"
#include "core/text_format.h"

namespace corvane {
namespace {

TEST(ClockTexts, TimeOfDayAlwaysTwoDigits) {
  EXPECT_EQ(format_time_of_day({2026, 3, 4, 9, 5, 7}), "09:05:07");
  EXPECT_EQ(format_time_of_day({2026, 3, 4, 23, 59, 59}), "23:59:59");
}

TEST(ClockTexts, DateTime) {
  EXPECT_EQ(format_date_time({2026, 3, 4, 9, 5, 7}), "2026-03-04 09:05:07");
}

TEST(TextFormat, Placeholders) {
  struct Case {
    std::string got;
    std::string want;
  } cases[] = {
      {format("{}", 42), "42"},
      {format("{:.1f}", 82.25f), "82.2"},
      {format("{:.1f}", 82.26f), "82.3"},
      {format("{:.0f}", -104.0f), "-104"},
      {format("{:+.1f}", 1.0), "+1.0"},
      {format("{:+.1f}", 0.0), "+0.0"},
      {format("{:+.1f}", -2.55), "-2.5"},  // -2.5499999... in binary
      {format("{}", bool_text(true)), "true"},
      {format("{:.2f}", 1234567.0), "1234567.00"},  // never a locale's grouping or comma
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(TextFormat, NonFiniteValuesDoNotCrash) {
  EXPECT_EQ(format("{:.1f}", std::numeric_limits<float>::quiet_NaN()), "nan");
  EXPECT_EQ(format("{:.1f}", -std::numeric_limits<float>::infinity()), "-inf");
}

TEST(TextFormat, NaNPrintsWithoutASign) {
  const float negative_nan = std::copysign(std::numeric_limits<float>::quiet_NaN(), -1.0f);
  const double negative_nan_d = std::copysign(std::numeric_limits<double>::quiet_NaN(), -1.0);
  EXPECT_EQ(format("{:.1f}", negative_nan), "nan");
  EXPECT_EQ(format("{} and {:.2f} at {}", negative_nan_d, negative_nan, 7), "nan and nan at 7");
  EXPECT_EQ(format("{:.1f} / {}", -2.5f, -0.0), "-2.5 / -0");  // real signs stay
  // format_into replaces what the string held ("old") instead of appending to it.
  std::string into = "old";
  format_into(into, "{:.1f} C", negative_nan);
  EXPECT_EQ(into, "nan C");
}

// A Result holds a value or an error message; value_or gives the fallback only in the error case,
// and a default Status is ok.
TEST(ResultType, CarriesValueOrError) {
  Result<int> good = 5;
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(*good, 5);
  Result<int> bad = make_error("nope");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "nope");
  EXPECT_EQ(bad.value_or(9), 9);
  Status fine;
  EXPECT_TRUE(fine.ok());
  Status failed = make_error("write temp config: denied");
  EXPECT_EQ(failed.error(), "write temp config: denied");
}

}  // namespace
}  // namespace corvane
