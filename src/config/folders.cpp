/*
 * Computes the program's folders from an injected Environment; the parameterless overloads bind it
 * to the system environment and the portable-mode flag. A portable request falls through to the
 * per-user path when the executable's folder is unknown, and the per-user path falls back to "."
 * when either known folder is missing.
 */
#include "config/folders.h"

#include "config/portable_mode.h"
#include "platform/paths.h"

namespace corvane {
namespace {

std::optional<std::string> portable_dir_if(const Environment& env, bool portable) {
  if (!portable) return std::nullopt;
  return portable_data_dir(env);
}

// Both per-user folders must resolve, or both routines fall back to ".".
std::optional<std::string> per_user_dir(const Environment& env, KnownFolder which) {
  const auto roaming = env.known_folder(KnownFolder::RoamingAppData);
  const auto local = env.known_folder(KnownFolder::LocalAppData);
  if (!roaming || !local) return std::nullopt;
  return which == KnownFolder::RoamingAppData ? roaming : local;
}

std::string per_user_path(const Environment& env, KnownFolder which, const char* leaf) {
  const auto base = per_user_dir(env, which);
  if (!base) return ".";
  // For example, a roaming folder R gives R joined with corvane, then Corvane, then config.
  return join_path(join_path(join_path(*base, "corvane"), "Corvane"), leaf);
}

}  // namespace

std::optional<std::string> portable_data_dir(const Environment& env) {
  const auto exe = env.executable_path();
  if (!exe) return std::nullopt;
  const std::string parent = parent_path(*exe);
  if (parent.empty()) return std::nullopt;
  return join_path(parent, "CorvaneData");
}

std::string config_dir(const Environment& env, bool portable) {
  if (auto dir = portable_dir_if(env, portable)) return *dir;
  return per_user_path(env, KnownFolder::RoamingAppData, "config");
}

std::string data_dir(const Environment& env, bool portable) {
  if (auto dir = portable_dir_if(env, portable)) return *dir;
  return per_user_path(env, KnownFolder::LocalAppData, "data");
}

std::string state_dir(const Environment& env, bool portable) {
  if (portable) return data_dir(env, portable);
  // This branch reads the LOCALAPPDATA variable rather than the known folder and appends only
  // Corvane, so state files sit apart from the data folder's corvane\Corvane\data.
  if (auto local = env.variable("LOCALAPPDATA")) return join_path(*local, "Corvane");
  return data_dir(env, portable);
}

std::string config_dir() { return config_dir(system_environment(), portable_mode()); }
std::string data_dir() { return data_dir(system_environment(), portable_mode()); }
std::string state_dir() { return state_dir(system_environment(), portable_mode()); }

}  // namespace corvane
