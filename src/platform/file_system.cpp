#include "platform/file_system.h"

namespace corvane {

std::optional<AtomicWriteFailure> write_atomically(FileSystem& fs, const std::string& target,
                                                   const std::string& temp_path,
                                                   std::string_view bytes) {
  if (auto written = fs.write_file(temp_path, bytes, /*flush=*/true); !written) {
    return AtomicWriteFailure{AtomicWriteFailure::Stage::WriteTemp, written.error()};
  }
  if (auto renamed = fs.replace_file(temp_path, target); !renamed) {
    return AtomicWriteFailure{AtomicWriteFailure::Stage::Rename, renamed.error()};
  }
  return std::nullopt;
}

}  // namespace corvane
