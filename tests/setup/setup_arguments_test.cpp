// The installer's command line and its version texts.

#include <gtest/gtest.h>

#include "setup/setup_arguments.h"

namespace corvane::setup {
namespace {

// One table row: an argument list and the mode parse_setup_arguments must return for it.
struct ArgumentCase {
  std::vector<std::string> args;
  SetupMode mode;
};

class SetupArgumentTable : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(SetupArgumentTable, Mode) {
  // Flags may repeat or come in any order. Unknown words are skipped and do not stop the flags
  // after them.
  EXPECT_EQ(parse_setup_arguments(GetParam().args), GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetupArgumentTable,
    ::testing::Values(
        ArgumentCase{{}, SetupMode::WindowInstall},
        ArgumentCase{{"--check"}, SetupMode::PrintVersion},
        ArgumentCase{{"--version"}, SetupMode::PrintVersion},
        // The version wins over everything, in any position.
        ArgumentCase{{"--silent", "--check"}, SetupMode::PrintVersion},
        ArgumentCase{{"/S", "--uninstall", "--version"}, SetupMode::PrintVersion},
        ArgumentCase{{"--silent"}, SetupMode::SilentInstall},
        ArgumentCase{{"/S"}, SetupMode::SilentInstall},
        ArgumentCase{{"/S", "--uninstall"}, SetupMode::SilentUninstall},
        ArgumentCase{{"--uninstall", "--silent", "--silent"}, SetupMode::SilentUninstall},
        ArgumentCase{{"--uninstall"}, SetupMode::WindowUninstall},
        // Compared whole and case-sensitively; anything else is ignored.
        ArgumentCase{{"-s"}, SetupMode::WindowInstall},
        ArgumentCase{{"/s"}, SetupMode::WindowInstall},
        ArgumentCase{{"--SILENT", "--Uninstall"}, SetupMode::WindowInstall},
        ArgumentCase{{"--silent=1", "--check2", "x--uninstall"}, SetupMode::WindowInstall},
        ArgumentCase{{"unknown", "--uninstall", "more"}, SetupMode::WindowUninstall}));

TEST(SetupVersionTexts, CarryThePayloadSize) {
  // The version line gives the raw byte count. The summary divides by 1048576 and shows two
  // decimals: 6279680 gives about 5.989, shown as 5.99, and 1048576 * 3 / 2 = 1572864 gives
  // exactly 1.50.
  EXPECT_EQ(version_line(6279680), "Corvane Setup v0.1.0 (embedded corvane.exe: 6279680 bytes)\n");
  EXPECT_EQ(payload_summary(6279680), "v0.1.0 · Windows x64 · 5.99 MB standalone payload");
  EXPECT_EQ(payload_summary(1048576 * 3 / 2), "v0.1.0 · Windows x64 · 1.50 MB standalone payload");
}

}  // namespace
}  // namespace corvane::setup
