// Where the installer puts things: the shell's known folders, the environment only for
// the shortcuts and only when the shell cannot answer.

#include <gtest/gtest.h>

#include "setup/setup_paths.h"
#include "support/fake_environment.h"

namespace corvane::setup {
namespace {

test::FakeEnvironment user_with_variables() {
  test::FakeEnvironment env;
  env.variables = {{"LOCALAPPDATA", "/home/u/AppData/Local"},
                   {"APPDATA", "/home/u/AppData/Roaming"},
                   {"USERPROFILE", "/home/u"}};
  return env;
}

TEST(SetupPaths, KnownFoldersComeFirst) {
  test::FakeEnvironment env = user_with_variables();
  env.local = "/shell/Local";
  env.programs = "/shell/Start Menu/Programs";
  env.desktop = "/home/u/OneDrive/Desktop";  // redirected
  EXPECT_EQ(default_install_dir(env).value(), "/shell/Local/Corvane");
  EXPECT_EQ(start_menu_shortcut_path(env), "/shell/Start Menu/Programs/Corvane.lnk");
  EXPECT_EQ(desktop_shortcut_path(env), "/home/u/OneDrive/Desktop/Corvane.lnk");
}

// When the shell cannot name a folder (or names an unusable one), the shortcuts fall
// back to the environment; the install folder never does, it is an error instead.
TEST(SetupPaths, FallbacksWhenTheShellCannotAnswer) {
  struct Case {
    const char* name;
    std::optional<std::string> known;     // what the shell says for all four folders
    std::optional<std::string> variable;  // LOCALAPPDATA, APPDATA and USERPROFILE
    std::optional<std::string> start_menu;
    std::optional<std::string> desktop;
  };
  const std::string env_start_menu =
      "/home/u/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Corvane.lnk";
  const Case cases[] = {
      {"shell silent, variables set", std::nullopt, std::nullopt, env_start_menu,
       "/home/u/Desktop/Corvane.lnk"},
      {"shell says empty", "", std::nullopt, env_start_menu, "/home/u/Desktop/Corvane.lnk"},
      {"shell says relative", "Desktop", std::nullopt, env_start_menu,
       "/home/u/Desktop/Corvane.lnk"},
      {"nothing usable", std::nullopt, "", std::nullopt, std::nullopt},
      {"relative variables", std::nullopt, "relative/folder", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    test::FakeEnvironment env = user_with_variables();
    env.local = env.programs = env.desktop = c.known;
    if (c.variable) {
      for (auto& [name, value] : env.variables) value = *c.variable;
    }
    const Result<std::string> dir = default_install_dir(env);
    ASSERT_FALSE(dir.ok()) << c.name;
    EXPECT_EQ(dir.error(),
              "Windows did not name this user's local application data folder "
              "(FOLDERID_LocalAppData), and Corvane installs nowhere else")
        << c.name;
    EXPECT_EQ(start_menu_shortcut_path(env), c.start_menu) << c.name;
    EXPECT_EQ(desktop_shortcut_path(env), c.desktop) << c.name;
  }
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
