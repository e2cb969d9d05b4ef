#include <windows.h>

#include <gtest/gtest.h>

#include "core/wide_string.h"
#include "hardware/ryzenadj_bridge.h"
#include "hardware/tool_trust.h"
#include "platform/link_refusal.h"
#include "platform/object_security.h"
#include "platform/paths.h"
#include "platform/process_runner.h"
#include "platform/win32/win32_object_security.h"
#include "platform/win32/wide_ptr.h"
#include "support/hardware/win32_tool_harness.h"
#include "support/win32_link_path.h"
#include "support/win32_temp_dir.h"

namespace corvane {
namespace {

using win32::wide_ptr;

class RyzenAdjTrustTest : public ::testing::Test {
 protected:
  RyzenAdjTrustTest() {
    CreateDirectoryW(wide_ptr(to_wide(folder)), nullptr);
    CopyFileW(wide_ptr(to_wide(test::stand_in_ryzenadj())), wide_ptr(to_wide(tool)), FALSE);
  }

  test::Win32TempDir dir;
  std::string folder = join_path(dir.path(), "ryzenadj");
  std::string tool = join_path(folder, "ryzenadj.exe");
  test::RyzenAdjLog log{dir.path()};
};

// The user's own temp folder: the elevated program refuses the tool there and starts
// nothing; not elevated, the same tool runs.
TEST_F(RyzenAdjTrustTest, ElevatedTheToolInAUserWritableFolderIsRefused) {
  const ToolGate elevated{true, &system_security_query()};
  const RyzenAdjRun refused =
      run_ryzenadj(system_process_runner(), tool, {"--set-coall=0"}, elevated);
  EXPECT_FALSE(refused.started);
  ASSERT_TRUE(refused.error.has_value());
  EXPECT_EQ(refused.error->rfind("ryzenadj.exe not run: ", 0), 0u) << *refused.error;
  EXPECT_TRUE(log.runs().empty());

  RyzenAdjBridge bridge{tool, std::nullopt, true, false};
  EXPECT_FALSE(ryzenadj_verified(bridge, system_file_system(), elevated));

  ToolGate plain_gate;
  plain_gate.environment = test::tool_environment();  // names the stand-in's log
  const RyzenAdjRun plain =
      run_ryzenadj(system_process_runner(), tool, {"--set-coall=0"}, plain_gate);
  EXPECT_TRUE(plain.ok()) << plain.error.value_or("");
  EXPECT_EQ(log.runs().size(), 1u);
}

// The file and every folder above it are read from open handles, which keep the file
// from being written or replaced and its folder from being renamed while they live.
TEST_F(RyzenAdjTrustTest, PinningReadsTheWholeChainAndHoldsItUnchanged) {
  Result<PinnedFile> pinned = system_security_query().pin_file(tool);
  ASSERT_TRUE(pinned.ok()) << pinned.error();
  const auto& objects = pinned->objects;
  ASSERT_GE(objects.size(), 3u);
  EXPECT_EQ(objects[0].path, tool);
  EXPECT_FALSE(objects[0].folder);
  EXPECT_EQ(objects[1].path, folder);
  EXPECT_TRUE(objects[1].folder);
  EXPECT_EQ(objects.back().path.size(), 3u);  // the drive's root, "X:\"
  EXPECT_TRUE(objects.back().folder);
  for (const ObjectSecurity& object : objects) EXPECT_FALSE(object.reparse_point) << object.path;
  EXPECT_TRUE(admin_only_problem(objects).has_value());  // a user's folder

  HANDLE writer =
      CreateFileW(wide_ptr(to_wide(tool)), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
  const std::string moved = join_path(dir.path(), "moved");
  EXPECT_FALSE(MoveFileW(wide_ptr(to_wide(folder)), wide_ptr(to_wide(moved))));

  // Read again with the whole chain open, every pin is where it was.
  const Result<std::vector<PinnedPlace>> now = pinned->pins->places();
  ASSERT_TRUE(now.ok()) << now.error();
  EXPECT_EQ(moved_problem(objects, *now), std::nullopt);

  pinned = make_error("released");
  EXPECT_TRUE(MoveFileW(wide_ptr(to_wide(folder)), wide_ptr(to_wide(moved))));
}

// The window a renaming process uses: the tool is open, its folder not yet. Under Wine a
// folder can be renamed while a file in it is open; a new folder under the old name, with
// another ryzenadj.exe, is then the one the pin opens next, and the chain matches by name.
// Read again once the whole chain is open, the pins tell that the tool that was checked is
// no longer the one its path leads to.
TEST_F(RyzenAdjTrustTest, AFolderRenamedWhileTheToolWasPinnedIsCaught) {
  const std::string moved = join_path(dir.path(), "moved");
  bool renamed = false;
  Result<PinnedFile> pinned = win32::pin_chain(tool, [&](std::size_t index) {
    if (index != 0) return;
    renamed = MoveFileW(wide_ptr(to_wide(folder)), wide_ptr(to_wide(moved))) != 0;
    if (!renamed) return;
    CreateDirectoryW(wide_ptr(to_wide(folder)), nullptr);
    CopyFileW(wide_ptr(to_wide(test::stand_in_ryzenadj())), wide_ptr(to_wide(tool)), FALSE);
  });
  ASSERT_TRUE(pinned.ok()) << pinned.error();
  if (!renamed) GTEST_SKIP() << "this system does not rename a folder while a file in it is open";
  // By name the chain is whole: that is what let another file run.
  EXPECT_EQ(chain_problem(tool, pinned->objects), std::nullopt);
  const Result<std::vector<PinnedPlace>> now = pinned->pins->places();
  ASSERT_TRUE(now.ok()) << now.error();
  const std::optional<std::string> problem = moved_problem(pinned->objects, *now);
  ASSERT_TRUE(problem.has_value());
  EXPECT_NE(problem->find(plain_windows_path(tool)), std::string::npos) << *problem;
}

// The tool's folders reached through a link: each object is named by where it really is,
// so the pinned chain is the real path's and not that of the path as written, and the
// elevated gate refuses the linked path.
TEST_F(RyzenAdjTrustTest, TheChainIsMadeFromWhatWasOpenedNotFromTheText) {
  const std::optional<std::string> linked = test::through_a_link(tool);
  if (!linked) GTEST_SKIP() << "needs Wine's view of Unix links";
  Result<PinnedFile> pinned = system_security_query().pin_file(*linked);
  ASSERT_TRUE(pinned.ok()) << pinned.error();
  ASSERT_GE(pinned->objects.size(), 3u);
  EXPECT_TRUE(same_windows_path(pinned->objects[0].path, tool)) << pinned->objects[0].path;
  EXPECT_TRUE(same_windows_path(pinned->objects[1].path, folder)) << pinned->objects[1].path;
  EXPECT_EQ(chain_problem(tool, pinned->objects), std::nullopt);
  const std::optional<std::string> problem = chain_problem(*linked, pinned->objects);
  ASSERT_TRUE(problem.has_value());
  EXPECT_NE(problem->find(" is really "), std::string::npos) << *problem;
  pinned = make_error("released");

  // Elevated, through the gate: refused, with where the path really leads.
  const Result<PinnedFile> gated = pin_ryzenadj(ToolGate{true, &system_security_query()}, *linked);
  ASSERT_FALSE(gated.ok());
  EXPECT_NE(gated.error().find(" is really "), std::string::npos) << gated.error();
}

TEST(SecurityQuery, RefusesWhatIsNotAPlainLocalPath) {
  for (const char* path : {"\\\\server\\share\\ryzenadj.exe", "\\\\?\\C:\\ryzenadj.exe",
                           "ryzenadj.exe", "C:ryzenadj.exe"}) {
    EXPECT_FALSE(system_security_query().pin_file(path).ok()) << path;
  }
}

}  // namespace
}  // namespace corvane
