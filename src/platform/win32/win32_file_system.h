#pragma once
// The Windows file system. An elevated process does not follow links in the folders its
// user can write (platform/win32/link_safe_files.h); system_file_system() decides that by
// the process's token (platform/win32/process_token.h), tests choose it.

#include <memory>

#include "platform/file_system.h"
#include "platform/win32/security_calls.h"

namespace corvane::win32 {

std::unique_ptr<FileSystem> make_file_system(bool refuse_links);
// A file system that refuses links and asks `calls` (which must outlive it) whose a folder
// is and to make what it makes: for the tests under Wine, which keeps no descriptors.
std::unique_ptr<FileSystem> make_file_system(SecurityCalls& calls);

}  // namespace corvane::win32
