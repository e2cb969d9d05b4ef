// The installer's Windows system: an elevated installer starts no deletion that would
// run after it has ended, whatever its caller asks, and its file system refuses links
// exactly when it runs elevated.

#include "setup/win32/win32_setup_system.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/win32_temp_dir.h"
#include "support/win32_link_path.h"

namespace corvane::setup {
namespace {

// The deferred deletion goes by path after the installer has ended, when the user could
// have replaced the folder by a link: an elevated installer never starts it, also when a
// caller (its first guard, in the uninstallation) asks for it all the same.
TEST(Win32SetupSystem, AnElevatedInstallerStartsNoDeletionAfterItEnds) {
  const SelfCleanup cleanup{"C:\\Users\\u\\AppData\\Local\\Corvane\\uninstall.exe",
                            "C:\\Users\\u\\AppData\\Local\\Corvane"};
  for (const bool elevated : {true, false}) {
    std::vector<SelfCleanup> started;
    Win32SetupSystem system(elevated, [&started](const SelfCleanup& c) { started.push_back(c); });
    EXPECT_EQ(system.elevated(), elevated);
    system.start_self_cleanup(cleanup);
    EXPECT_EQ(started, elevated ? std::vector<SelfCleanup>{} : std::vector<SelfCleanup>{cleanup})
        << elevated;
  }
}

// One answer for every care of an elevated run: its file system refuses to write through
// a link exactly when elevated() says so.
TEST(Win32SetupSystem, ItsFileSystemRefusesLinksExactlyWhenElevated) {
  test::Win32TempDir dir;
  const std::optional<std::string> linked = test::through_a_link(dir.path());
  if (!linked) GTEST_SKIP() << "needs Wine's view of Unix links";
  for (const bool elevated : {true, false}) {
    Win32SetupSystem system(elevated, [](const SelfCleanup&) {});
    const Status written = system.files().write_shared(*linked + "\\Corvane.lnk", "x", true);
    EXPECT_EQ(written.ok(), !elevated) << elevated;
  }
}

}  // namespace
}  // namespace corvane::setup
