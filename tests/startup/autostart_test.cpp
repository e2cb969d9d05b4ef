/*
 * Exercises the autostart logic against an in-memory scripted registry and a fake environment that
 * reports a fixed executable path. The fixture writes the Run value and the StartupApproved mark
 * under the current-user hive, then reads back a status label through query_autostart_status. The
 * tests cover how a Run value and a mark are classified, the command text that enable writes and
 * the mark it leaves behind, disable on a missing key or value, the wording of each error built
 * from the failing registry call, and the portable switch carried in the command line.
 */
#include "startup/autostart.h"

#include <gtest/gtest.h>

#include "support/fake_environment.h"
#include "support/scripted_registry.h"

namespace corvane {
namespace {

// Executable path the fake environment reports; every expected command is this path in quotes
// followed by " --minimized".
constexpr const char* kExe = "C:\\Users\\Ann\\AppData\\Local\\Corvane\\corvane.exe";

class AutostartTest : public ::testing::Test {
 protected:
  // Its fail map makes the named registry call return the given error code, as ErrorTexts uses it.
  test::ScriptedRegistry registry;
  test::FakeEnvironment env;
  // Runs before each test; ErrorTexts later resets exe_path to reach the path-resolution failure.
  void SetUp() override { env.exe_path = kExe; }

  // Creates the Run key before setting the value, so a row can hold a value without a separate key
  // step.
  void set_run(const RegistryValue& value) {
    registry.create_key(RegistryHive::CurrentUser, kRunKey);
    registry.set_value(RegistryHive::CurrentUser, kRunKey, kAutostartValueName, value);
  }
  // Stores the bytes as a binary value; in the table a first byte of 3 marks the entry disabled,
  // while an even first byte or no bytes at all leaves it enabled.
  void set_approved(std::vector<std::uint8_t> bytes) {
    registry.create_key(RegistryHive::CurrentUser, kStartupApprovedKey);
    registry.set_value(RegistryHive::CurrentUser, kStartupApprovedKey, kAutostartValueName,
                       RegistryValue{reg::kTypeBinary, std::move(bytes)});
  }
  // Queries in installed mode; on error it records a test failure and returns "error", so the
  // comparison fails with a readable label instead of dereferencing a failed result.
  std::string_view status_label() {
    auto status = query_autostart_status(registry, env, false);
    EXPECT_TRUE(status.ok());
    return status.ok() ? status->label() : "error";
  }
};

TEST_F(AutostartTest, QueryTable) {
  struct Case {
    const char* name;
    std::optional<RegistryValue> run;
    std::optional<std::vector<std::uint8_t>> approved;
    const char* label;
  };
  const std::string expected = std::string("\"") + kExe + "\" --minimized";
  // Upper case plus leading blanks and a trailing tab still match, so the comparison ignores case
  // and trims whitespace.
  std::string shouting =
      "  \"C:\\USERS\\ANN\\APPDATA\\LOCAL\\CORVANE\\CORVANE.EXE\" --MINIMIZED \t";
  // Same text as the matching row but with the expand-string type; the table expects Disabled, so
  // only the plain string type is read as a command.
  RegistryValue expand = registry_string(expected);
  expand.type = reg::kTypeExpandString;
  // A disabled mark with a different path gives Blocked rather than Path needs refresh, and a mark
  // without any Run value still gives Disabled.
  const Case cases[] = {
      {"nothing", std::nullopt, std::nullopt, "Disabled"},
      {"only a disabled mark", std::nullopt, std::vector<std::uint8_t>{3, 0}, "Disabled"},
      {"matching", registry_string(expected), std::nullopt, "Enabled (Active at Windows Login)"},
      {"case and blanks", registry_string(shouting), std::nullopt,
       "Enabled (Active at Windows Login)"},
      {"other path", registry_string("\"D:\\old\\corvane.exe\" --minimized"), std::nullopt,
       "Enabled (Path needs refresh)"},
      {"other path, disabled", registry_string("\"D:\\old\\corvane.exe\""),
       std::vector<std::uint8_t>{3}, "Blocked by Windows Task Manager"},
      {"even first byte", registry_string(expected), std::vector<std::uint8_t>{2, 0, 0},
       "Enabled (Active at Windows Login)"},
      {"empty mark", registry_string(expected), std::vector<std::uint8_t>{},
       "Enabled (Active at Windows Login)"},
      {"blank value", registry_string("   "), std::nullopt, "Disabled"},
      {"expand string type", expand, std::nullopt, "Disabled"},
  };
  for (const Case& c : cases) {
    // Fresh registry per row so keys and values from an earlier row cannot change the next label.
    registry = test::ScriptedRegistry{};
    if (c.run) set_run(*c.run);
    if (c.approved) set_approved(*c.approved);
    EXPECT_EQ(status_label(), c.label) << c.name;
  }
}

TEST_F(AutostartTest, PathNeedsRefreshCarriesBothCommands) {
  set_run(registry_string("  \"D:\\old\\corvane.exe\" --minimized "));
  auto status = query_autostart_status(registry, env, false);
  ASSERT_TRUE(status.ok());
  auto* refresh = std::get_if<AutostartStatus::PathNeedsRefresh>(&status->value);
  ASSERT_NE(refresh, nullptr);
  // The current command is reported trimmed of the blanks stored around it.
  EXPECT_EQ(refresh->current, "\"D:\\old\\corvane.exe\" --minimized");
  EXPECT_EQ(refresh->expected, std::string("\"") + kExe + "\" --minimized");
}

TEST_F(AutostartTest, EnableWritesCommandAndClearsDisabledMark) {
  // Starts from a disabled mark with trailing bytes, to show enable replaces the whole mark.
  set_approved({0x03, 0x11, 0x22});
  ASSERT_TRUE(enable_autostart(registry, env, false).ok());
  RegistryValue run;
  ASSERT_EQ(registry.query_value(RegistryHive::CurrentUser, kRunKey, kAutostartValueName, run), 0);
  EXPECT_EQ(run.type, reg::kTypeString);
  EXPECT_EQ(registry_string_text(run), std::string("\"") + kExe + "\" --minimized");
  // Quote, path, quote and " --minimized" add 14 characters and the NUL one more, giving path
  // length plus 15, each two bytes.
  EXPECT_EQ(run.data.size(), 2 * (std::string(kExe).size() + 15));  // UTF-16 with the NUL
  RegistryValue mark;
  registry.query_value(RegistryHive::CurrentUser, kStartupApprovedKey, kAutostartValueName, mark);
  // Twelve bytes, first byte 2 and the rest zero; the old 0x11 and 0x22 are gone.
  EXPECT_EQ(mark.data, (std::vector<std::uint8_t>{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(status_label(), "Enabled (Active at Windows Login)");
}

TEST_F(AutostartTest, EnableLeavesAnEnabledMarkAlone) {
  set_approved({0x02, 0x99});
  ASSERT_TRUE(enable_autostart(registry, env, false).ok());
  RegistryValue mark;
  registry.query_value(RegistryHive::CurrentUser, kStartupApprovedKey, kAutostartValueName, mark);
  // An even first byte counts as enabled, so enable rewrites nothing and the 0x99 survives.
  EXPECT_EQ(mark.data, (std::vector<std::uint8_t>{0x02, 0x99}));
}

TEST_F(AutostartTest, DisableIsIdempotent) {
  // Each call here must succeed even though there is nothing to delete.
  EXPECT_TRUE(disable_autostart(registry).ok());  // no Run key
  registry.create_key(RegistryHive::CurrentUser, kRunKey);
  EXPECT_TRUE(disable_autostart(registry).ok());  // no value
  ASSERT_TRUE(enable_autostart(registry, env, false).ok());
  EXPECT_TRUE(disable_autostart(registry).ok());
  EXPECT_EQ(status_label(), "Disabled");
}

TEST_F(AutostartTest, ErrorTexts) {
  // Each error names the registry call and the key path or value name, followed by the injected
  // code.
  registry.fail["create_key"] = 5;
  EXPECT_EQ(
      enable_autostart(registry, env, false).error(),
      "RegCreateKeyExW(Software\\Microsoft\\Windows\\CurrentVersion\\Run) failed with error 5");
  registry.fail.clear();
  registry.fail["set_value"] = 5;
  EXPECT_EQ(enable_autostart(registry, env, false).error(),
            "RegSetValueExW(Corvane) failed with error 5");
  registry.fail.clear();
  registry.create_key(RegistryHive::CurrentUser, kRunKey);
  registry.fail["delete_value"] = 5;
  EXPECT_EQ(disable_autostart(registry).error(), "RegDeleteValueW(Corvane) failed with error 5");
  registry.fail.clear();
  // Open failure on the Run key during a query surfaces as an error, not as Disabled.
  registry.fail["open_key"] = 1018;
  EXPECT_EQ(
      query_autostart_status(registry, env, false).error(),
      "RegOpenKeyExW(Software\\Microsoft\\Windows\\CurrentVersion\\Run) failed with error 1018");
  env.exe_path.reset();
  registry.fail.clear();
  // rfind from position 0 checks only the prefix; the rest of the message is not pinned.
  EXPECT_EQ(query_autostart_status(registry, env, false)
                .error()
                .rfind("Failed to resolve current executable path: ", 0),
            0u);
}

// A portable copy registers the option that keeps its settings beside it; the same
// program in the other mode (or the installed copy) finds that the value points elsewhere.
TEST_F(AutostartTest, CommandLineCarriesTheSettingsMode) {
  // registered_portable drives enable and queried_portable the query; a mismatch between them
  // gives Path needs refresh.
  struct Case {
    const char* name;
    bool registered_portable;
    bool queried_portable;
    const char* command;
    const char* label;
  };
  const std::string installed = std::string("\"") + kExe + "\" --minimized";
  const Case cases[] = {
      {"installed run", false, false, "", "Enabled (Active at Windows Login)"},
      {"portable run", true, true, " --portable", "Enabled (Active at Windows Login)"},
      {"portable value, installed run", true, false, " --portable", "Enabled (Path needs refresh)"},
      {"installed value, portable run", false, true, "", "Enabled (Path needs refresh)"},
  };
  for (const Case& c : cases) {
    registry = test::ScriptedRegistry{};
    ASSERT_TRUE(enable_autostart(registry, env, c.registered_portable).ok()) << c.name;
    RegistryValue run;
    ASSERT_EQ(registry.query_value(RegistryHive::CurrentUser, kRunKey, kAutostartValueName, run),
              0);
    EXPECT_EQ(registry_string_text(run), installed + c.command) << c.name;
    auto status = query_autostart_status(registry, env, c.queried_portable);
    ASSERT_TRUE(status.ok()) << c.name;
    EXPECT_EQ(status->label(), c.label) << c.name;
  }
  // A path containing a space stays whole inside the quotes, and --portable follows --minimized.
  EXPECT_EQ(expected_autostart_command("C:\\P Q\\corvane.exe", true),
            "\"C:\\P Q\\corvane.exe\" --minimized --portable");
}

TEST_F(AutostartTest, FailedMarkClearStillSucceeds) {
  set_approved({0x03});
  registry.create_key(RegistryHive::CurrentUser, kRunKey);
  // Only the second write (the mark) fails: let the Run value through first.
  struct FailSecondSet : test::ScriptedRegistry {
    int sets = 0;
    long set_value(RegistryHive h, std::string_view k, std::string_view n,
                   const RegistryValue& v) override {
      // Counts every call through this override; the second one returns error 5 without writing.
      return ++sets == 2 ? 5 : MemoryRegistry::set_value(h, k, n, v);
    }
  } flaky;
  flaky.create_key(RegistryHive::CurrentUser, kStartupApprovedKey);
  // Calling the base directly seeds the disabled mark without advancing the counter.
  flaky.MemoryRegistry::set_value(RegistryHive::CurrentUser, kStartupApprovedKey,
                                  kAutostartValueName, RegistryValue{reg::kTypeBinary, {3}});
  // Enable still reports success when only the mark write fails, and the query then shows Blocked
  // because the mark still starts with 3.
  EXPECT_TRUE(enable_autostart(flaky, env, false).ok());
  auto status = query_autostart_status(flaky, env, false);
  ASSERT_TRUE(status.ok());
  EXPECT_TRUE(status->is<AutostartStatus::BlockedByTaskManager>());
}

}  // namespace
}  // namespace corvane
