/*
 * Works out where the installer's files go and compares paths the way Windows names them. Every
 * folder read from the environment passes through usable, which turns a missing, empty or relative
 * answer into none. Each lookup therefore yields an absolute base or falls back: the known folder
 * first, then an environment variable, else none. same_path splits both paths into lowercased
 * components and compares those lists, and also whether each path starts at a separator.
 */
#include "setup/setup_paths.h"

#include <string_view>
#include <vector>

#include "platform/paths.h"
#include "setup/setup_constants.h"

namespace corvane::setup {
namespace {

std::optional<std::string> usable(std::optional<std::string> folder) {
  if (!folder || folder->empty() || !is_absolute_path(*folder)) return std::nullopt;
  return folder;
}

std::optional<std::string> folder_variable(const Environment& env, std::string_view name) {
  return usable(env.variable(name));
}

std::optional<std::string> known(const Environment& env, KnownFolder folder) {
  return usable(env.known_folder(folder));
}

std::string join_all(std::string base, std::initializer_list<std::string_view> components) {
  // One join per component, in the given order.
  for (std::string_view c : components) base = join_path(base, c);
  return base;
}

// Only ASCII letters are folded; every other byte, including those of multi-byte UTF-8 characters,
// compares as it is.
char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::vector<std::string> components(const std::string& path) {
  std::vector<std::string> out;
  std::string current;
  auto flush = [&] {
    // Empty pieces from doubled, leading or trailing separators are dropped, and so is "."; ".."
    // stays a component and is not resolved. So "C:\Dir\.\x/" gives {"c:", "dir", "x"}, while
    // "a\b\..\c" does not match "a\c".
    if (!current.empty() && current != ".") out.push_back(current);
    current.clear();
  };
  for (char c : path) {
    if (c == '/' || c == '\\') {
      flush();
    } else {
      current.push_back(fold(c));
    }
  }
  flush();
  return out;
}

}  // namespace

Result<std::string> default_install_dir(const Environment& env) {
  // Unlike the shortcut paths, there is no fallback to an environment variable here.
  if (auto local = known(env, KnownFolder::LocalAppData)) return join_path(*local, "Corvane");
  return make_error(
      "Windows did not name this user's local application data folder (FOLDERID_LocalAppData), "
      "and Corvane installs nowhere else");
}

std::optional<std::string> start_menu_shortcut_path(const Environment& env) {
  if (auto programs = known(env, KnownFolder::Programs)) return join_path(*programs, kShortcutFile);
  auto roaming = folder_variable(env, "APPDATA");
  if (!roaming) return std::nullopt;
  return join_all(*roaming, {"Microsoft", "Windows", "Start Menu", "Programs", kShortcutFile});
}

std::optional<std::string> desktop_shortcut_path(const Environment& env) {
  if (auto desktop = known(env, KnownFolder::Desktop)) return join_path(*desktop, kShortcutFile);
  auto profile = folder_variable(env, "USERPROFILE");
  if (!profile) return std::nullopt;
  return join_all(*profile, {"Desktop", kShortcutFile});
}

bool is_installed_program(const FileSystem& files, const std::string& program,
                          const std::string& install_dir) {
  // Both name and folder go through same_path, so a path that differs only in letter case or in
  // its separators still matches.
  return same_path(file_name(program), std::string(kProgramFile)) &&
         same_path(parent_path(program), install_dir) && files.is_plain_file(program);
}

bool same_path(const std::string& a, const std::string& b) {
  // A leading separator (root or UNC) is part of what a path names.
  auto rooted = [](const std::string& p) { return !p.empty() && (p[0] == '/' || p[0] == '\\'); };
  // Without the rooted test, "\server" and "server" would split into the same single component and
  // compare equal.
  return rooted(a) == rooted(b) && components(a) == components(b);
}

}  // namespace corvane::setup
