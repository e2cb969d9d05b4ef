#include "platform/child_environment.h"

#include <algorithm>

namespace corvane {
namespace {

// The values are Windows paths whatever the build: joined with '\'.
std::string windows_join(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '\\') return folder + name;
  return folder + '\\' + name;
}

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upper(const std::string& text) {
  std::string out = text;
  std::transform(out.begin(), out.end(), out.begin(), ascii_upper);
  return out;
}

bool fits_a_block(const EnvironmentVariable& v) {
  return !v.name.empty() && v.name.find('=') == std::string::npos &&
         v.name.find('\0') == std::string::npos && v.value.find('\0') == std::string::npos;
}

// "C:" of "C:\Windows"; empty when the folder names no drive.
std::string drive_of(const std::string& folder) {
  const bool lettered =
      folder.size() >= 2 && folder[1] == ':' &&
      ((folder[0] >= 'A' && folder[0] <= 'Z') || (folder[0] >= 'a' && folder[0] <= 'z'));
  return lettered ? folder.substr(0, 2) : std::string();
}

bool starts_with_name(const std::string& name, const char* prefix) {
  return upper(name).rfind(prefix, 0) == 0;
}

// What a child never takes from the system's block: the .NET profiler and runtime
// settings (a library of someone's choosing in every .NET program), and what names an
// account, which without a token is the system's or the default profile rather than the
// user's (the token's profile folders are set instead).
bool left_out_of_system_block(const std::string& name) {
  static constexpr const char* kAccountNames[] = {
      "USERNAME",    "USERDOMAIN", "USERDOMAIN_ROAMINGPROFILE",
      "USERPROFILE", "APPDATA",    "LOCALAPPDATA",
      "HOMEDRIVE",   "HOMEPATH",   "HOMESHARE",
      "LOGONSERVER", "ONEDRIVE"};
  if (starts_with_name(name, "COR_") || starts_with_name(name, "CORECLR_") ||
      starts_with_name(name, "COMPLUS_")) {
    return true;
  }
  const std::string key = upper(name);
  for (const char* account : kAccountNames) {
    if (key == account) return true;
  }
  return false;
}

}  // namespace

ChildEnvironment build_child_environment(const ChildSystemValues& values) {
  const std::string& windows = values.windows_folder;
  const std::string& system = values.system_folder;
  const std::string powershell = windows_join(windows_join(system, "WindowsPowerShell"), "v1.0");
  ChildEnvironment out;
  out.folder = system;
  for (const EnvironmentVariable& v : values.system_variables) {
    if (!left_out_of_system_block(v.name)) set_child_variable(out, v.name, v.value);
  }
  const auto add = [&out](const char* name, std::string value) {
    if (!value.empty()) set_child_variable(out, name, value);
  };
  add("SystemRoot", windows);
  add("windir", windows);
  add("SystemDrive", drive_of(windows));
  add("ComSpec", windows_join(system, "cmd.exe"));
  add("PATH", system + ";" + windows_join(system, "Wbem") + ";" + powershell);
  add("PSModulePath", windows_join(powershell, "Modules"));
  std::string temp = windows_join(windows, "Temp");
  if (values.profile_folder && !values.profile_folder->empty()) {
    const std::string& profile = *values.profile_folder;
    const std::string app_data = windows_join(profile, "AppData");
    add("USERPROFILE", profile);
    add("APPDATA", windows_join(app_data, "Roaming"));
    add("LOCALAPPDATA", windows_join(app_data, "Local"));
    temp = windows_join(windows_join(app_data, "Local"), "Temp");
  }
  add("TEMP", temp);
  add("TMP", temp);
  return out;
}

std::optional<EnvironmentVariable> split_environment_entry(const std::string& entry) {
  const std::size_t equals = entry.find('=');
  if (equals == std::string::npos || equals == 0) return std::nullopt;
  return EnvironmentVariable{entry.substr(0, equals), entry.substr(equals + 1)};
}

void set_child_variable(ChildEnvironment& environment, const std::string& name,
                        const std::string& value) {
  const std::string key = upper(name);
  for (EnvironmentVariable& v : environment.variables) {
    if (upper(v.name) == key) {
      v = {name, value};
      return;
    }
  }
  environment.variables.push_back({name, value});
}

std::string environment_block(const std::vector<EnvironmentVariable>& variables) {
  std::vector<EnvironmentVariable> sorted;
  for (const EnvironmentVariable& v : variables) {
    if (fits_a_block(v)) sorted.push_back(v);
  }
  // Windows keeps the block sorted by the upper-case names.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const EnvironmentVariable& a, const EnvironmentVariable& b) {
                     return upper(a.name) < upper(b.name);
                   });
  std::string out;
  for (const EnvironmentVariable& v : sorted) {
    out += v.name;
    out += '=';
    out += v.value;
    out += '\0';
  }
  // An empty block is two NULs, not one.
  if (out.empty()) out += '\0';
  return out;
}

ChildEnvironment system_child_environment() {
  return build_child_environment(system_child_values());
}

}  // namespace corvane
