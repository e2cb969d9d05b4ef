#pragma once
// Loading a dynamic library at run time and looking up its entry points by name. The
// hardware back-ends bind optional vendor libraries this way, so the program has no
// link-time dependency on them and runs unchanged where they are missing.

#include <string>
#include <string_view>

#include "core/result.h"

namespace corvane {

using LibraryHandle = void*;

class LibraryLoader {
 public:
  virtual ~LibraryLoader() = default;
  // The library of that file name from the system folder only (no other search path).
  virtual Result<LibraryHandle> load_from_system_folder(std::string_view file_name) = 0;
  // The library at that full path; what it depends on comes from its own folder and
  // the system folder only.
  virtual Result<LibraryHandle> load_from_path(const std::string& path) = 0;
  // The address of the exported entry point; the error is the loader's text.
  virtual Result<void*> symbol(LibraryHandle library, const char* name) = 0;
  virtual void unload(LibraryHandle library) = 0;
};

LibraryLoader& system_library_loader();

}  // namespace corvane
