#include "platform/file_system.h"

namespace corvane {

std::optional<AtomicWriteFailure> write_atomically(FileSystem& fs, const std::string& target,
                                                   const std::string& temp_path,
                                                   std::string_view bytes) {
  std::optional<AtomicWriteFailure> failure;
  if (auto written = fs.write_file(temp_path, bytes, /*flush=*/true); !written) {
    failure = AtomicWriteFailure{AtomicWriteFailure::Stage::WriteTemp, written.error()};
  } else if (auto renamed = fs.replace_file(temp_path, target); !renamed) {
    failure = AtomicWriteFailure{AtomicWriteFailure::Stage::Rename, renamed.error()};
  }
  // A temporary file that never became the target is of no use to anyone, and a save
  // that keeps failing must not leave one behind. A temporary name that is a folder is
  // not ours to remove.
  if (failure && fs.is_regular_file(temp_path)) (void)fs.remove_file(temp_path);
  return failure;
}

}  // namespace corvane
