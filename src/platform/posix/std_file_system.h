#pragma once
// FileSystem on the C++ standard library: the native build's implementation, and the
// real-disk base of the test fakes.

#include "platform/file_system.h"

namespace corvane {

class StdFileSystem : public FileSystem {
 public:
  Result<std::string> read_file(const std::string& path) const override;
  Status write_file(const std::string& path, std::string_view bytes, bool flush) override;
  std::optional<WriteFileFailure> write_file_steps(const std::string& path, std::string_view bytes,
                                                   bool flush) override;
  Status replace_file(const std::string& from, const std::string& to) override;
  Status remove_file(const std::string& path) override;
  Status create_directories(const std::string& path) override;
  bool is_regular_file(const std::string& path) const override;
  bool is_plain_file(const std::string& path) const override;
  PathKind path_kind(const std::string& path) const override;
  Status write_shared(const std::string& path, std::string_view bytes, bool truncate) override;
};

}  // namespace corvane
