#pragma once
// A fresh folder under the Windows temp folder, removed with its content afterwards.

#ifdef _WIN32
#include <string>

namespace corvane::test {

class Win32TempDir {
 public:
  Win32TempDir();
  ~Win32TempDir();
  Win32TempDir(const Win32TempDir&) = delete;
  Win32TempDir& operator=(const Win32TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace corvane::test
#endif
