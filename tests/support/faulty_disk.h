#pragma once
// The real disk (under a test's folder) with faults on demand, for the state files:
//  - files that are there but cannot be read, as one another program holds open or one
//    the user may not open (whose kind cannot even be told);
//  - renames onto a given target that fail (the system's refusal, no crash);
//  - a crash: after a given number of changes (writes, renames, removals), every further
//    one fails without touching the disk, as if the process had died right there.
// Native tests only (it builds on the standard library's file system).

#include <set>
#include <string>

#include "platform/posix/std_file_system.h"

namespace corvane::test {

class FaultyDisk final : public StdFileSystem {
 public:
  std::set<std::string> unreadable;       // read fails; the file is still a file
  std::set<std::string> denied;           // read fails and not even its kind can be told
  std::set<std::string> refused_renames;  // renames onto these targets fail
  int changes_left = -1;                  // changes still made before the crash; -1: no crash
  int changes = 0;                        // changes made

  Result<std::string> read_file(const std::string& path) const override {
    if (unreadable.count(path) != 0 || denied.count(path) != 0) {
      return make_error(
          "The process cannot access the file because it is being used by another "
          "process. (os error 32)");
    }
    return StdFileSystem::read_file(path);
  }
  bool is_regular_file(const std::string& path) const override {
    return denied.count(path) == 0 && StdFileSystem::is_regular_file(path);
  }
  PathKind path_kind(const std::string& path) const override {
    if (denied.count(path) != 0) return PathKind::Other;
    return StdFileSystem::path_kind(path);
  }

  Status write_file(const std::string& path, std::string_view bytes, bool flush) override {
    if (!change()) return crashed();
    return StdFileSystem::write_file(path, bytes, flush);
  }
  std::optional<WriteFileFailure> write_file_steps(const std::string& path, std::string_view bytes,
                                                   bool flush) override {
    if (!change()) return WriteFileFailure{WriteFileFailure::Step::Create, crashed().error()};
    return StdFileSystem::write_file_steps(path, bytes, flush);
  }
  Status replace_file(const std::string& from, const std::string& to) override {
    if (!change()) return crashed();
    if (refused_renames.count(to) != 0) return make_error("Access is denied. (os error 5)");
    return StdFileSystem::replace_file(from, to);
  }
  Status remove_file(const std::string& path) override {
    if (!change()) return crashed();
    return StdFileSystem::remove_file(path);
  }
  Status write_shared(const std::string& path, std::string_view bytes, bool truncate) override {
    if (!change()) return crashed();
    return StdFileSystem::write_shared(path, bytes, truncate);
  }

 private:
  // Counts one change; false once the crash has come.
  bool change() {
    if (changes_left == 0) return false;
    if (changes_left > 0) --changes_left;
    ++changes;
    return true;
  }
  static Status crashed() { return make_error("the process has ended"); }
};

}  // namespace corvane::test
