/*
 * Checks where the program puts its folders and its log on Windows. Per-user config sits under the
 * roaming known folder and data under the local one, both ending in corvane\Corvane. Portable mode
 * puts both beside the executable in CorvaneData. The log file follows the LOCALAPPDATA variable
 * into a non-ASCII folder.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "config/folders.h"
#include "config/log_file.h"
#include "core/wide_string.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "support/win32_temp_dir.h"

namespace corvane {
namespace {

bool ends_with(const std::string& text, const std::string& tail) {
  // The size check comes first, so the offset text.size() - tail.size() never wraps below zero.
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(Win32Folders, PerUserFoldersComeFromKnownFolders) {
  const Environment& env = system_environment();
  const std::string config = config_dir(env, false);
  const std::string data = data_dir(env, false);
  EXPECT_TRUE(ends_with(config, "\\corvane\\Corvane\\config")) << config;
  EXPECT_TRUE(ends_with(data, "\\corvane\\Corvane\\data")) << data;
  // rfind at position 0 acts as a starts-with check against the known folder's path.
  EXPECT_EQ(config.rfind(*env.known_folder(KnownFolder::RoamingAppData), 0), 0u);
  EXPECT_EQ(data.rfind(*env.known_folder(KnownFolder::LocalAppData), 0), 0u);
}

TEST(Win32Folders, PortableFolderIsBesideTheExecutable) {
  const Environment& env = system_environment();
  const std::string exe = *env.executable_path();
  EXPECT_EQ(config_dir(env, true), join_path(parent_path(exe), "CorvaneData"));
  EXPECT_EQ(state_dir(env, true), join_path(parent_path(exe), "CorvaneData"));
}

TEST(Win32Folders, LogFollowsLocalAppDataWithUtf16Path) {
  test::Win32TempDir dir;
  const std::string local = join_path(dir.path(), "Gr\xC3\xBC\xC3\x9F \xE6\x97\xA5\xE6\x9C\xAC");
  const WideBuffer wide_local = to_wide(local);
  ASSERT_TRUE(system_file_system().create_directories(local).ok());
  // Pointing LOCALAPPDATA at the temporary folder sends the log to local\Corvane\corvane.log,
  // which is read back below.
  SetEnvironmentVariableW(L"LOCALAPPDATA", reinterpret_cast<const wchar_t*>(wide_local.data()));
  write_log_line(LogContext{system_file_system(), system_environment(), system_clock(), false},
                 true, "first");
  write_log_line(LogContext{system_file_system(), system_environment(), system_clock(), false},
                 false, "second \xE2\x80\x94 dash");
  const auto content =
      system_file_system().read_file(join_path(join_path(local, "Corvane"), "corvane.log"));
  ASSERT_TRUE(content.ok()) << content.error();
  // Exactly two line feeds means the second call added to what the first one wrote.
  EXPECT_EQ(std::count(content->begin(), content->end(), '\n'), 2);
  // Each line ends with the message text, which follows a prefix closed by a bracket.
  EXPECT_NE(content->find("] first\n"), std::string::npos);
  EXPECT_NE(content->find("second \xE2\x80\x94 dash\n"), std::string::npos);
  EXPECT_EQ(content->find('\r'), std::string::npos);  // line feeds only
}

}  // namespace
}  // namespace corvane
