#include "platform/file_system.h"

namespace corvane {

std::optional<WriteFileFailure> FileSystem::write_file_steps(const std::string& path,
                                                             std::string_view bytes, bool flush) {
  if (auto written = write_file(path, bytes, flush); !written) {
    return WriteFileFailure{WriteFileFailure::Step::Write, written.error()};
  }
  return std::nullopt;
}

std::optional<AtomicWriteFailure> FileSystem::write_file_atomically(const std::string& target,
                                                                    const std::string& temp_path,
                                                                    std::string_view bytes) {
  FileSystem& fs = *this;
  using Stage = AtomicWriteFailure::Stage;
  std::optional<AtomicWriteFailure> failure;
  if (auto written = fs.write_file_steps(temp_path, bytes, /*flush=*/true)) {
    const Stage stage = written->step == WriteFileFailure::Step::Create  ? Stage::CreateTemp
                        : written->step == WriteFileFailure::Step::Flush ? Stage::SyncTemp
                                                                         : Stage::WriteTemp;
    failure = AtomicWriteFailure{stage, std::move(written->text)};
  } else if (auto renamed = fs.replace_file(temp_path, target); !renamed) {
    failure = AtomicWriteFailure{Stage::Rename, renamed.error()};
  }
  // A temporary file that never became the target is of no use to anyone, and a save
  // that keeps failing must not leave one behind. A temporary name that is a folder is
  // not ours to remove.
  if (failure && fs.is_regular_file(temp_path)) (void)fs.remove_file(temp_path);
  return failure;
}

std::optional<AtomicWriteFailure> write_atomically(FileSystem& fs, const std::string& target,
                                                   const std::string& temp_path,
                                                   std::string_view bytes) {
  return fs.write_file_atomically(target, temp_path, bytes);
}

}  // namespace corvane
