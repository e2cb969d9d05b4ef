#pragma once
// A file named ryzenadj.exe in a test's folder: what the path checks accept as the tool
// (the fake process runner answers for it).

#include <string>

#include "platform/file_system.h"
#include "platform/paths.h"

namespace corvane::test {

// Writes "<folder>/ryzenadj.exe" and returns its path.
inline std::string write_ryzenadj_file(FileSystem& files, const std::string& folder) {
  std::string path = join_path(folder, "ryzenadj.exe");
  (void)files.write_file(path, "MZ", false);
  return path;
}

}  // namespace corvane::test
