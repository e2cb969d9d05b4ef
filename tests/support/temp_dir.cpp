/*
 * Makes a unique folder under the system temp directory with mkdtemp and deletes it, with
 * everything in it, when the object is destroyed.
 */
#ifndef _WIN32
#include "support/temp_dir.h"

#include <stdlib.h>

#include <filesystem>

namespace corvane::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "corvane-test-XXXXXX").string();
  // mkdtemp replaces the six X characters in place; if it fails, path_ stays empty and the
  // destructor removes nothing.
  if (char* made = mkdtemp(pattern.data())) path_ = made;
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace corvane::test
#endif
