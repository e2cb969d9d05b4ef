#pragma once
// The file operations the program needs, behind an interface: the Windows layer uses
// the Win32 file API (so flushing and rename-over are exact), native builds the standard
// library. Error texts are the system's text for the failure.

#include <string>
#include <string_view>

#include <optional>

#include "core/result.h"

namespace corvane {

// The step at which writing a whole file failed, and the system's text for it.
struct WriteFileFailure {
  enum class Step { Create, Write, Flush } step;
  std::string text;
};

// What is at a path. `Other`: something that is neither a file nor a folder, or something
// the system would not describe (access denied), which is never taken for nothing.
enum class PathKind { None, File, Folder, Other };

struct AtomicWriteFailure {
  enum class Stage { CreateTemp, WriteTemp, SyncTemp, Rename } stage;
  std::string text;
  // Failed at the temporary file, before the rename was tried.
  bool at_temp() const { return stage != Stage::Rename; }
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual Result<std::string> read_file(const std::string& path) const = 0;
  // Creates or truncates the file and writes all bytes; with `flush` the data reaches the
  // disk before this returns.
  virtual Status write_file(const std::string& path, std::string_view bytes, bool flush) = 0;
  // The same, naming the step that failed. The default knows no steps and reports every
  // failure as a write.
  virtual std::optional<WriteFileFailure> write_file_steps(const std::string& path,
                                                           std::string_view bytes, bool flush);
  // Moves `from` over `to` in one step, replacing an existing `to`.
  virtual Status replace_file(const std::string& from, const std::string& to) = 0;
  virtual Status remove_file(const std::string& path) = 0;
  // Creates the folder and every missing parent; an existing folder is success.
  virtual Status create_directories(const std::string& path) = 0;
  // Follows links; a folder is not a regular file.
  virtual bool is_regular_file(const std::string& path) const = 0;
  // None only when the system says that nothing is there: a file it would not let this
  // process look at is not mistaken for a missing one.
  virtual PathKind path_kind(const std::string& path) const = 0;
  // A regular file that is itself no symbolic link (or other reparse point): the test
  // for a file the program is about to run or load. The default is the stricter answer
  // a file system without links would give.
  virtual bool is_plain_file(const std::string& path) const { return is_regular_file(path); }
  // Opens with read, write and delete sharing (others may read meanwhile), truncating or
  // appending, and writes the bytes in one call.
  virtual Status write_shared(const std::string& path, std::string_view bytes, bool truncate) = 0;
  // write_atomically below. The default writes the temporary file, renames it and removes
  // it after a failure, each by path; a file system may do all of it through the one
  // handle that created the temporary file.
  virtual std::optional<AtomicWriteFailure> write_file_atomically(const std::string& target,
                                                                  const std::string& temp_path,
                                                                  std::string_view bytes);
};

// The process's real file system.
FileSystem& system_file_system();

// Writes `bytes` to `temp_path` (flushed), then renames it over `target`. The target is
// never opened for writing: it is either the old or the new file. After a failure the
// temporary file is removed (as far as the system allows), so a save that keeps failing
// leaves nothing behind.
std::optional<AtomicWriteFailure> write_atomically(FileSystem& fs, const std::string& target,
                                                   const std::string& temp_path,
                                                   std::string_view bytes);

}  // namespace corvane
