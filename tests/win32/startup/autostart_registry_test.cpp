/*
 * Exercises autostart against the registry of the test prefix. It forces a stored disabled state,
 * enables autostart, checks both the reported status and the raw Run value, then disables it and
 * removes the key it created.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/environment.h"
#include "platform/registry.h"
#include "startup/autostart.h"

namespace corvane {
namespace {

// Against the real registry of the test prefix (HKCU).
TEST(AutostartRegistry, EnableQueryDisableRoundTrip) {
  Registry& registry = system_registry();
  Environment& env = system_environment();
  // Starts from autostart being off, so a value left by an earlier run cannot make the first query
  // pass.
  ASSERT_TRUE(disable_autostart(registry).ok());
  registry.create_key(RegistryHive::CurrentUser, kStartupApprovedKey);
  // A binary StartupApproved value named disabled in the code. The Enabled check below expects
  // enable_autostart to win over it.
  RegistryValue disabled{reg::kTypeBinary, {0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
  ASSERT_EQ(registry.set_value(RegistryHive::CurrentUser, kStartupApprovedKey, kAutostartValueName,
                               disabled),
            0);

  ASSERT_TRUE(enable_autostart(registry, env, false).ok());
  auto status = query_autostart_status(registry, env, false);
  ASSERT_TRUE(status.ok()) << status.error();
  EXPECT_TRUE(status->is<AutostartStatus::Enabled>()) << status->label();

  // The raw value as Windows stores it: REG_SZ, quoted path and --minimized.
  wchar_t data[1024] = {};
  // RegGetValueW takes the buffer size in bytes, hence sizeof and not the character count.
  DWORD size = sizeof data;
  DWORD type = 0;
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                         L"Corvane", RRF_RT_ANY, &type, data, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  const std::wstring text(data);
  EXPECT_EQ(text.front(), L'"');
  // The path must be the running test executable, quoted and followed by --minimized.
  EXPECT_NE(text.find(L"corvane_win_tests.exe\" --minimized"), std::wstring::npos);

  ASSERT_TRUE(disable_autostart(registry).ok());
  status = query_autostart_status(registry, env, false);
  ASSERT_TRUE(status.ok());
  EXPECT_TRUE(status->is<AutostartStatus::Disabled>());
  // Removes the key this test created, so later runs start from the same state.
  registry.delete_tree(RegistryHive::CurrentUser, kStartupApprovedKey);
}

}  // namespace
}  // namespace corvane
