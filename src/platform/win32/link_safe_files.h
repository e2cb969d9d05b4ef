#pragma once
// The file operations of an elevated process, none of which follows a link its user
// could have placed (platform/link_refusal.h has the rules and why):
//  - every file and folder is opened with FILE_FLAG_OPEN_REPARSE_POINT, and the opened
//    object's final path must be the path asked for;
//  - a file is created new (CREATE_NEW), never truncated through a path, and a file this
//    code created and then refused is deleted through the handle that created it;
//  - renames and deletions go through the handle (SetFileInformationByHandle), so the
//    name is never looked up a second time;
//  - a file written whole (write_atomically) is renamed over its target only when that is
//    a plain file with one name (or there is none);
//  - the folder stays open without delete sharing while its files are written, so it can
//    be neither renamed nor replaced by a link meanwhile (NTFS also refuses to rename a
//    folder above it while anything below is open);
//  - that folder must be the user's own: inside the profile the process token names, or
//    owned by the token's user with nobody but that user, SYSTEM and Administrators
//    allowed to write into it (check_data_folder); nothing is written, renamed, made or
//    removed anywhere else;
//  - every file and folder made here is owned by the token's user, not by the
//    Administrators group an elevated administrator's new objects otherwise belong to,
//    and a folder made here lets only that user, SYSTEM and Administrators in (nothing
//    inherited), so a folder it made outside the profile stays the user's own.

#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "platform/file_system.h"
#include "platform/win32/security_calls.h"

namespace corvane::win32::link_safe {

// Each asks `calls` (platform/win32/security_calls.h) whose a folder is, who may write into
// it, and to make what it makes.
Result<std::string> read_file(const std::string& path);
std::optional<WriteFileFailure> write_file(SecurityCalls& calls, const std::string& path,
                                           std::string_view bytes, bool flush);
Status write_shared(SecurityCalls& calls, const std::string& path, std::string_view bytes,
                    bool truncate);
std::optional<AtomicWriteFailure> write_atomically(SecurityCalls& calls, const std::string& target,
                                                   const std::string& temp_path,
                                                   std::string_view bytes);
Status replace_file(SecurityCalls& calls, const std::string& from, const std::string& to);
Status remove_file(SecurityCalls& calls, const std::string& path);
// Makes one folder (an existing one is success) inside its checked parent, which needs
// only to be the user's own (check_own_folder).
Status create_folder(SecurityCalls& calls, const std::string& path);

}  // namespace corvane::win32::link_safe
