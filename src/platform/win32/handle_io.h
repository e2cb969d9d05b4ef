#pragma once
// Whole reads and writes through an open file handle, for the file system's plain and
// link-safe paths alike, and where the opened object really is.

#include <windows.h>

#include <string>
#include <string_view>

#include "core/result.h"

namespace corvane::win32 {

// Writes every byte, in chunks the API accepts; a write that moves nothing is a fault.
Status write_all(HANDLE file, std::string_view bytes);
// Reads from the handle's position to the end.
Result<std::string> read_all(HANDLE file);
// The object's final path (GetFinalPathNameByHandleW) in its plain form, "C:\...": every
// link on the way resolved, long names in place of short ones. The error is the system's.
Result<std::string> final_path(HANDLE object);

}  // namespace corvane::win32
