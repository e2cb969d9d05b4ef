// Where the installer puts things, from the environment.

#include <gtest/gtest.h>

#include "setup/setup_paths.h"
#include "support/fake_environment.h"

namespace corvane::setup {
namespace {

TEST(SetupPaths, FollowTheUsersFolders) {
  test::FakeEnvironment env;
  env.variables = {{"LOCALAPPDATA", "/home/u/AppData/Local"},
                   {"APPDATA", "/home/u/AppData/Roaming"},
                   {"USERPROFILE", "/home/u"}};
  EXPECT_EQ(default_install_dir(env), "/home/u/AppData/Local/Corvane");
  EXPECT_EQ(start_menu_shortcut_path(env),
            "/home/u/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Corvane.lnk");
  EXPECT_EQ(desktop_shortcut_path(env), "/home/u/Desktop/Corvane.lnk");
}

// Unset, empty and relative values all count as unset: the folder falls back to
// C:\Corvane and the shortcut is left out.
TEST(SetupPaths, UnusableVariablesCountAsUnset) {
  for (const char* value : {"", "AppData", "relative/folder"}) {
    test::FakeEnvironment env;
    env.variables = {{"LOCALAPPDATA", value}, {"APPDATA", value}, {"USERPROFILE", value}};
    EXPECT_EQ(default_install_dir(env), "C:\\Corvane") << "'" << value << "'";
    EXPECT_EQ(start_menu_shortcut_path(env), std::nullopt) << "'" << value << "'";
    EXPECT_EQ(desktop_shortcut_path(env), std::nullopt) << "'" << value << "'";
  }
  const test::FakeEnvironment unset;
  EXPECT_EQ(default_install_dir(unset), "C:\\Corvane");
  EXPECT_EQ(start_menu_shortcut_path(unset), std::nullopt);
  EXPECT_EQ(desktop_shortcut_path(unset), std::nullopt);
}

TEST(SetupPaths, SamePathComparesComponents) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"C:\\Users\\u\\Corvane\\uninstall.exe", "C:\\Users\\u\\Corvane\\uninstall.exe", true},
      {"C:\\Users\\u\\Corvane\\uninstall.exe", "c:/users/U/corvane//UNINSTALL.EXE", true},
      {"C:\\Users\\u\\.\\Corvane\\uninstall.exe", "C:\\Users\\u\\Corvane\\uninstall.exe", true},
      {"C:\\Users\\u\\Corvane\\uninstall.exe", "C:\\Users\\u\\Corvane\\uninstall.exe.bak", false},
      {"C:\\Users\\u\\Downloads\\corvane_setup.exe", "C:\\Users\\u\\Corvane\\uninstall.exe", false},
      {"\\Corvane\\uninstall.exe", "Corvane\\uninstall.exe", false},
  };
  for (const Case& c : cases) EXPECT_EQ(same_path(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

}  // namespace
}  // namespace corvane::setup
