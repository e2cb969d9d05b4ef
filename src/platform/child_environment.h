#pragma once
// The environment and current folder of every system tool the program starts
// (powershell.exe, ryzenadj.exe, cmd.exe): built from what the system says, never
// inherited.
//
// The user sets environment variables for every process they start, elevated ones
// included, and several steer what a program loads: COR_ENABLE_PROFILING with
// COR_PROFILER and COR_PROFILER_PATH (and their CORECLR_ and COMPLUS_ kin) load a library
// of the user's choosing into every .NET program, PowerShell among them; PSModulePath
// says where PowerShell takes the modules the temperature query uses from; PATH where a
// bare command name is found. The current folder is the caller's, which may be one the
// user can write (the install folder, when started from its shortcut). So a child gets
// the system's own environment without the user's variables (what Windows gives a
// process that no user's profile is loaded for: ProgramFiles, ProgramData, PATHEXT,
// PROCESSOR_ARCHITECTURE and the rest a Windows program expects), without the .NET
// variables even when a machine-wide one sets them, the user's profile folders as the
// process token names them, a PATH of the system folder's own folders, PowerShell's
// modules from the system folder only, and the system folder as its current folder. The
// same whether elevated or not, so that a plain run shows what an elevated one does.
//
// Recipe: system_child_environment() for the machine's values; build_child_environment
// for chosen ones (tests); set_child_variable to add a value of the caller's own; the
// Windows layer hands environment_block and `folder` to CreateProcessW.

#include <optional>
#include <string>
#include <vector>

namespace corvane {

struct EnvironmentVariable {
  std::string name;
  std::string value;
  friend bool operator==(const EnvironmentVariable&, const EnvironmentVariable&) = default;
};

// What the environment is built from, each as the system names it (not as a variable
// says).
struct ChildSystemValues {
  std::string windows_folder;                 // "C:\Windows" (GetSystemWindowsDirectoryW)
  std::string system_folder;                  // "C:\Windows\System32" (GetSystemDirectoryW)
  std::optional<std::string> profile_folder;  // the token's user profile; none: unknown
  // The system-only environment (CreateEnvironmentBlock without a token): the machine's
  // variables and those Windows derives for every process. Empty when it cannot be had.
  std::vector<EnvironmentVariable> system_variables = {};
  friend bool operator==(const ChildSystemValues&, const ChildSystemValues&) = default;
};

struct ChildEnvironment {
  std::vector<EnvironmentVariable> variables;  // all a child gets, nothing else
  std::string folder;                          // its current folder
  friend bool operator==(const ChildEnvironment&, const ChildEnvironment&) = default;
};

// The system variables, less those that load code into .NET programs (COR_*, CORECLR_*,
// COMPLUS_*) and those that describe an account (USERNAME, USERPROFILE, APPDATA, HOME*
// and their kin: without a token they name the system's or the default profile); then
// SystemRoot, windir, SystemDrive, ComSpec, PATH and PSModulePath from the Windows and
// system folders; USERPROFILE, APPDATA, LOCALAPPDATA, TEMP and TMP from the profile (the
// standard layout below it), TEMP and TMP in the Windows folder's Temp without one. The
// current folder is the system folder.
ChildEnvironment build_child_environment(const ChildSystemValues& values);

// One "name=value" entry of an environment block; none for an entry without a name (the
// hidden "=C:=C:\..." current folders of the drives) or without "=".
std::optional<EnvironmentVariable> split_environment_entry(const std::string& entry);

// Sets one variable, replacing one of the same name (names compare without regard to
// ASCII case, as Windows compares them).
void set_child_variable(ChildEnvironment& environment, const std::string& name,
                        const std::string& value);

// The variables as CreateProcessW takes them: "name=value" entries, each ended by a NUL,
// sorted by name without regard to case; the block's final NUL is the caller's (to_wide
// adds one). A variable that cannot be written in a block (an empty name, a name with
// "=" or a NUL, a value with a NUL) is left out rather than allowed to cut or split the
// block.
std::string environment_block(const std::vector<EnvironmentVariable>& variables);

// This machine's values; fixed stand-ins in the native build, where nothing is started.
ChildSystemValues system_child_values();
// build_child_environment(system_child_values()).
ChildEnvironment system_child_environment();

}  // namespace corvane
