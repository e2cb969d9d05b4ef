#pragma once
// LoadLibraryExW and GetProcAddress. The system folder can be replaced by another
// folder, so that tests load their own stand-in libraries through this same code.

#include <optional>
#include <string>

#include "platform/library_loader.h"

namespace corvane {

class Win32LibraryLoader final : public LibraryLoader {
 public:
  // Without a folder, "system folder" means System32 (LOAD_LIBRARY_SEARCH_SYSTEM32).
  explicit Win32LibraryLoader(std::optional<std::string> system_folder = std::nullopt);

  Result<LibraryHandle> load_from_system_folder(std::string_view file_name) override;
  Result<LibraryHandle> load_from_path(const std::string& path) override;
  Result<void*> symbol(LibraryHandle library, const char* name) override;
  void unload(LibraryHandle library) override;

 private:
  std::optional<std::string> system_folder_;
};

}  // namespace corvane
