/*
 * Loads libraries, looks up their functions and frees them through LoadLibraryExW, GetProcAddress
 * and FreeLibrary, turning each failure into an error with the system's text; a loader built with
 * a folder takes its system libraries from that folder instead of System32.
 */
#include "platform/win32/win32_library_loader.h"

#include "platform/win32/wide_ptr.h"

#include <windows.h>

#include "core/wide_string.h"
#include "platform/paths.h"
#include "platform/win32/win32_error.h"

namespace corvane {
namespace {

// Both callers pass flags that limit the search to the loaded library's own folder and System32,
// or System32 alone, so no other folder is searched.
Result<LibraryHandle> load(std::string_view path, DWORD flags) {
  const WideBuffer wide = to_wide(path);
  HMODULE module = LoadLibraryExW(win32::wide_ptr(wide), nullptr, flags);
  if (!module) return make_error(win32::last_error_text());
  return static_cast<LibraryHandle>(module);
}

}  // namespace

Win32LibraryLoader::Win32LibraryLoader(std::optional<std::string> system_folder)
    : system_folder_(std::move(system_folder)) {}

Result<LibraryHandle> Win32LibraryLoader::load_from_system_folder(std::string_view file_name) {
  // The replacement folder's file is loaded by its joined path, and its own dependencies are then
  // looked for beside it and in System32.
  if (system_folder_) {
    return load(join_path(*system_folder_, file_name),
                LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  }
  return load(file_name, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

Result<LibraryHandle> Win32LibraryLoader::load_from_path(const std::string& path) {
  // Never the executable's folder, the current folder or PATH: an elevated copy must
  // not pick up a library planted in any of them.
  return load(path, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
}

Result<void*> Win32LibraryLoader::symbol(LibraryHandle library, const char* name) {
  FARPROC address = GetProcAddress(static_cast<HMODULE>(library), name);
  if (!address) return make_error(win32::last_error_text());
  return reinterpret_cast<void*>(address);
}

void Win32LibraryLoader::unload(LibraryHandle library) {
  if (library) FreeLibrary(static_cast<HMODULE>(library));
}

// A single loader with no replacement folder, made on first use.
LibraryLoader& system_library_loader() {
  static Win32LibraryLoader loader;
  return loader;
}

}  // namespace corvane
