// The rules for the text of ryzenadj.exe's path, under the Windows reading of paths (a
// drive letter, both separators): the table the native tests run with POSIX paths.

#include <gtest/gtest.h>

#include "hardware/ryzenadj_bridge.h"
#include "support/hardware/ryzenadj_path_cases.h"

namespace corvane {
namespace {

TEST(RyzenAdjPathTextWindows, OnlyAPlainAbsoluteLocalPathToRyzenadjExeIsAccepted) {
  for (const test::RyzenAdjPathCase& c : test::ryzenadj_path_cases()) {
    EXPECT_EQ(acceptable_ryzenadj_path_text(c.path), c.accepted) << c.why << ": " << c.path;
  }
}

}  // namespace
}  // namespace corvane
