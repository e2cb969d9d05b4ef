#pragma once
// The Windows file system. An elevated process does not follow links in the folders its
// user can write (platform/win32/link_safe_files.h); system_file_system() decides that by
// the process's token (platform/win32/process_token.h), tests choose it.

#include <memory>

#include "platform/file_system.h"

namespace corvane::win32 {

std::unique_ptr<FileSystem> make_file_system(bool refuse_links);

}  // namespace corvane::win32
