#include "platform/child_environment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

using Variables = std::vector<EnvironmentVariable>;
using namespace std::string_literals;

const ChildSystemValues kMachine{"C:\\Windows", "C:\\Windows\\System32",
                                 std::string("C:\\Users\\O'Brien")};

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

TEST(EnvironmentBlock, SortedByNameWithoutRegardToCaseEachEndedByANul) {
  EXPECT_EQ(environment_block({{"windir", "C:\\W"},
                               {"PATH", "C:\\W\\S"},
                               {"ComSpec", "cmd"},
                               {"SystemRoot", "C:\\W"},
                               {"APPDATA", "a"},
                               {"Z_LAST", ""}}),
            "APPDATA=a\0ComSpec=cmd\0PATH=C:\\W\\S\0SystemRoot=C:\\W\0windir=C:\\W\0Z_LAST=\0"s);
}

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
