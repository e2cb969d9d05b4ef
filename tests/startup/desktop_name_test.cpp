#include "startup/desktop_name.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(DesktopName, SanitisingTable) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Default", "Default"},      {"my desk", "my_desk"},
      {"Caf\xC3\xA9-1", "Caf_-1"},  // one "_" per accented letter
      {"\xF0\x9F\x98\x80", "_"},    // one "_" for a character outside the BMP
      {"a.b\\c", "a_b_c"},         {"", "Default"},
  };
  for (const Case& c : cases) EXPECT_EQ(sanitize_desktop_name(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace corvane
