/*
 * Checks how a child process's environment is built and serialized. build_child_environment
 * derives a working folder and an ordered variable list from the Windows folder, the system folder
 * and an optional profile folder, merging in an optional system block. set_child_variable adds a
 * variable or replaces one by name without regard to case. split_environment_entry parses one
 * "name=value" entry, and environment_block joins variables into a sorted block of NUL-ended
 * entries.
 */
#include "platform/child_environment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using Variables = std::vector<EnvironmentVariable>;
using namespace std::string_literals;

// The fields are the Windows folder, the system folder and the profile folder. The apostrophe
// checks that values are copied as they are, with no quoting.
const ChildSystemValues kMachine{"C:\\Windows", "C:\\Windows\\System32",
                                 std::string("C:\\Users\\O'Brien")};

// The working folder is the system folder, and SystemDrive is the drive part of the Windows folder
// ("C:"). ComSpec, PATH and PSModulePath are built under the system folder. USERPROFILE, APPDATA,
// LOCALAPPDATA, TEMP and TMP come from the profile, TEMP being profile\AppData\Local\Temp.
TEST(ChildEnvironment, EverythingComesFromTheSystemValues) {
  const ChildEnvironment built = build_child_environment(kMachine);
  EXPECT_EQ(built.folder, "C:\\Windows\\System32");
  EXPECT_EQ(built.variables,
            (Variables{
                {"SystemRoot", "C:\\Windows"},
                {"windir", "C:\\Windows"},
                {"SystemDrive", "C:"},
                {"ComSpec", "C:\\Windows\\System32\\cmd.exe"},
                {"PATH",
                 "C:\\Windows\\System32;C:\\Windows\\System32\\Wbem;"
                 "C:\\Windows\\System32\\WindowsPowerShell\\v1.0"},
                {"PSModulePath", "C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\Modules"},
                {"USERPROFILE", "C:\\Users\\O'Brien"},
                {"APPDATA", "C:\\Users\\O'Brien\\AppData\\Roaming"},
                {"LOCALAPPDATA", "C:\\Users\\O'Brien\\AppData\\Local"},
                {"TEMP", "C:\\Users\\O'Brien\\AppData\\Local\\Temp"},
                {"TMP", "C:\\Users\\O'Brien\\AppData\\Local\\Temp"},
            }));
}

// With no profile, USERPROFILE, APPDATA and LOCALAPPDATA are left out and TEMP and TMP fall back
// to the Windows folder's Temp. That leaves 8 variables instead of 11.
TEST(ChildEnvironment, WithoutAProfileTheTemporaryFolderIsTheSystems) {
  const ChildEnvironment built =
      build_child_environment({"D:\\WINNT", "D:\\WINNT\\system32", std::nullopt});
  EXPECT_EQ(built.folder, "D:\\WINNT\\system32");
  EXPECT_EQ(built.variables,
            (Variables{
                {"SystemRoot", "D:\\WINNT"},
                {"windir", "D:\\WINNT"},
                {"SystemDrive", "D:"},
                {"ComSpec", "D:\\WINNT\\system32\\cmd.exe"},
                {"PATH",
                 "D:\\WINNT\\system32;D:\\WINNT\\system32\\Wbem;"
                 "D:\\WINNT\\system32\\WindowsPowerShell\\v1.0"},
                {"PSModulePath", "D:\\WINNT\\system32\\WindowsPowerShell\\v1.0\\Modules"},
                {"TEMP", "D:\\WINNT\\Temp"},
                {"TMP", "D:\\WINNT\\Temp"},
            }));
}

// "Path" matches the existing "PATH" at index 4 without regard to case, so it replaces that entry
// in place and takes the new spelling. Only the new name is appended at the end, so the count
// grows by one.
TEST(ChildEnvironment, AVariableOfTheCallersOwnIsAddedOrReplacesOneOfAnyCase) {
  ChildEnvironment built = build_child_environment(kMachine);
  const std::size_t count = built.variables.size();
  set_child_variable(built, "CORVANE_UNINSTALLER", "C:\\x\\uninstall.exe");
  set_child_variable(built, "Path", "C:\\Windows\\System32");
  ASSERT_EQ(built.variables.size(), count + 1);
  EXPECT_EQ(built.variables[4], (EnvironmentVariable{"Path", "C:\\Windows\\System32"}));
  EXPECT_EQ(built.variables.back(),
            (EnvironmentVariable{"CORVANE_UNINSTALLER", "C:\\x\\uninstall.exe"}));
}

// The system's own block (what Windows gives a process without a token) is where a child's
// environment starts: a real PowerShell expects ProgramFiles, PATHEXT and the processor's
// variables. What loads code into .NET programs goes even when the machine sets it, the
// account it describes (the system's) gives way to the token's profile, and PATH and
// PSModulePath are the system folder's own.
TEST(ChildEnvironment, StartsFromTheSystemBlockLessWhatLoadsCodeOrNamesAnAccount) {
  // The copy keeps kMachine's three folders and adds a system block of 19 entries.
  ChildSystemValues machine = kMachine;
  machine.system_variables = {
      {"ALLUSERSPROFILE", "C:\\ProgramData"},
      {"COMPLUS_ProfAPI_ProfilerCompatibilitySetting", "EnableV2Profiler"},
      {"ComSpec", "C:\\Windows\\system32\\cmd.exe"},
      {"COR_ENABLE_PROFILING", "1"},
      {"Cor_Profiler", "{cf0d821e-299b-5307-a3d8-b283c03916db}"},
      {"CORECLR_PROFILER_PATH", "C:\\Users\\Public\\profiler.dll"},
      {"NUMBER_OF_PROCESSORS", "16"},
      {"OS", "Windows_NT"},
      {"Path", "C:\\Tools\\bin;C:\\Windows\\system32"},
      {"PATHEXT", ".COM;.EXE;.BAT;.CMD"},
      {"PROCESSOR_ARCHITECTURE", "AMD64"},
      {"ProgramData", "C:\\ProgramData"},
      {"ProgramFiles", "C:\\Program Files"},
      {"ProgramFiles(x86)", "C:\\Program Files (x86)"},
      {"PSModulePath", "C:\\Tools\\Modules;C:\\Program Files\\WindowsPowerShell\\Modules"},
      {"TEMP", "C:\\Windows\\TEMP"},
      {"USERNAME", "SYSTEM"},
      {"USERPROFILE", "C:\\Windows\\system32\\config\\systemprofile"},
      {"windir", "C:\\Windows"},
  };
  const ChildEnvironment built = build_child_environment(machine);
  // The lookup matches case exactly, so looking up "Path" proves the system block's spelling is
  // gone rather than only shadowed by "PATH".
  const auto value = [&built](const std::string& name) -> std::optional<std::string> {
    for (const EnvironmentVariable& v : built.variables) {
      if (v.name == name) return v.value;
    }
    return std::nullopt;
  };
  for (const char* kept :
       {"ALLUSERSPROFILE", "NUMBER_OF_PROCESSORS", "OS", "PATHEXT", "PROCESSOR_ARCHITECTURE",
        "ProgramData", "ProgramFiles", "ProgramFiles(x86)"}) {
    EXPECT_TRUE(value(kept).has_value()) << kept;
  }
  EXPECT_EQ(value("ProgramFiles"), "C:\\Program Files");
  // The four profiler variables, the system's USERNAME and its Path are all removed. PATH is
  // supplied by the program instead.
  for (const char* dropped :
       {"COMPLUS_ProfAPI_ProfilerCompatibilitySetting", "COR_ENABLE_PROFILING", "Cor_Profiler",
        "CORECLR_PROFILER_PATH", "USERNAME", "Path"}) {
    EXPECT_FALSE(value(dropped).has_value()) << dropped;
  }
  // One of each name, whatever case the system block used; the program's own win.
  EXPECT_EQ(value("PATH"),
            "C:\\Windows\\System32;C:\\Windows\\System32\\Wbem;"
            "C:\\Windows\\System32\\WindowsPowerShell\\v1.0");
  EXPECT_EQ(value("PSModulePath"), "C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\Modules");
  EXPECT_EQ(value("USERPROFILE"), "C:\\Users\\O'Brien");
  EXPECT_EQ(value("TEMP"), "C:\\Users\\O'Brien\\AppData\\Local\\Temp");
  EXPECT_EQ(value("ComSpec"), "C:\\Windows\\System32\\cmd.exe");
  // 8 + 4 + 2 + 5 accounts for all 19 block entries: 8 kept, 4 profiler variables and USERNAME and
  // Path dropped, and ComSpec, PSModulePath, TEMP, USERPROFILE and windir replaced. The total
  // shows none of the five replaced names appears twice.
  EXPECT_EQ(built.variables.size(), 8u + 11u);  // the kept system ones and the program's

  // Without a profile, the system block's account (the system's own profile) is not
  // passed on either.
  machine.profile_folder = std::nullopt;
  // Still taking the system block, no profile now means neither USERPROFILE nor USERNAME is passed
  // on.
  const ChildEnvironment without = build_child_environment(machine);
  for (const EnvironmentVariable& v : without.variables) {
    EXPECT_NE(v.name, "USERPROFILE");
    EXPECT_NE(v.name, "USERNAME");
  }
}

// The entry splits at the first '=' only, so "A=b=c" keeps "b=c" as its value, and "EMPTY=" gives
// an empty value. An empty name before the first '=', no '=' at all, or an empty string yields
// nullopt.
TEST(EnvironmentBlock, AnEntryIsSplitAtItsFirstEqualsSign) {
  EXPECT_EQ(split_environment_entry("PATHEXT=.COM;.EXE"),
            (EnvironmentVariable{"PATHEXT", ".COM;.EXE"}));
  EXPECT_EQ(split_environment_entry("ProgramFiles(x86)=C:\\Program Files (x86)"),
            (EnvironmentVariable{"ProgramFiles(x86)", "C:\\Program Files (x86)"}));
  EXPECT_EQ(split_environment_entry("EMPTY="), (EnvironmentVariable{"EMPTY", ""}));
  EXPECT_EQ(split_environment_entry("A=b=c"), (EnvironmentVariable{"A", "b=c"}));
  // A drive's current folder, hidden in the block, and what is no entry at all.
  EXPECT_EQ(split_environment_entry("=C:=C:\\Windows"), std::nullopt);
  EXPECT_EQ(split_environment_entry("NOEQUALS"), std::nullopt);
  EXPECT_EQ(split_environment_entry(""), std::nullopt);
}

// Sorting ignores case, so "windir" falls between "SystemRoot" and "Z_LAST". Every entry, the last
// included, ends with a NUL, and an empty value still writes "Z_LAST=".
TEST(EnvironmentBlock, SortedByNameWithoutRegardToCaseEachEndedByANul) {
  EXPECT_EQ(environment_block({{"windir", "C:\\W"},
                               {"PATH", "C:\\W\\S"},
                               {"ComSpec", "cmd"},
                               {"SystemRoot", "C:\\W"},
                               {"APPDATA", "a"},
                               {"Z_LAST", ""}}),
            "APPDATA=a\0ComSpec=cmd\0PATH=C:\\W\\S\0SystemRoot=C:\\W\0windir=C:\\W\0Z_LAST=\0"s);
}

// A NUL in a name or value would end the entry early, and an '=' in a name or an empty name would
// move where the entry splits. Such entries are dropped entirely, leaving only KEPT.
TEST(EnvironmentBlock, WhatWouldCutOrSplitTheBlockIsLeftOut) {
  EXPECT_EQ(environment_block({{"", "empty name"},
                               {"A=B", "a name with ="},
                               {"NUL\0NAME"s, "x"},
                               {"VALUE", "cut\0here"s},
                               {"KEPT", "x=y"}}),
            "KEPT=x=y\0"s);
}

TEST(EnvironmentBlock, AnEmptyBlockIsTwoNuls) {
  // The caller's final NUL (to_wide's) makes the second.
  EXPECT_EQ(environment_block({}), "\0"s);
}

}  // namespace
}  // namespace corvane
