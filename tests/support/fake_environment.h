/*
 * An Environment whose answers are public fields that tests set directly; an unset optional reads
 * as absent.
 */
#pragma once
// A scripted Environment for tests.

#include <map>

#include "platform/environment.h"

namespace corvane::test {

class FakeEnvironment : public Environment {
 public:
  std::optional<std::string> exe_path;
  std::optional<std::string> roaming;
  std::optional<std::string> local;
  std::optional<std::string> program_files;
  // std::less<> lets variable() look up by string_view without building a std::string.
  std::map<std::string, std::string, std::less<>> variables;
  std::uint32_t pid = 4242;

  std::optional<std::string> executable_path() const override { return exe_path; }
  // ProgramFiles and RoamingAppData map to their own fields; any other folder answers with local.
  std::optional<std::string> known_folder(KnownFolder folder) const override {
    if (folder == KnownFolder::ProgramFiles) return program_files;
    return folder == KnownFolder::RoamingAppData ? roaming : local;
  }
  std::optional<std::string> variable(std::string_view name) const override {
    auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
  }
  std::uint32_t process_id() const override { return pid; }
};

}  // namespace corvane::test
