#pragma once
// The Windows pinning of a file and the folders above it (platform/object_security.h),
// with a hook between the openings so that tests can move a folder in the window a
// renaming process would use; and the access list of one open folder, as the elevated
// file system judges it (platform/folder_writers.h).

#include <windows.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "core/result.h"
#include "platform/folder_writers.h"
#include "platform/object_security.h"

namespace corvane::win32 {

// What system_security_query().pin_file does; `between` (when set) runs after the
// object at each index is open and before the next one is opened.
Result<PinnedFile> pin_chain(const std::string& path,
                             const std::function<void(std::size_t)>& between = {});

// The access list of an open object (a handle with READ_CONTROL access), each entry's
// account told apart as the pins do, and the token's user (`user_sid`, SID text) as
// TrusteeKind::User. Unreadable when the descriptor or one of its entries cannot be read.
FolderAccessList access_list_of(HANDLE object, const std::optional<std::string>& user_sid);
// The same from a security descriptor in memory.
FolderAccessList access_list_of_descriptor(PSECURITY_DESCRIPTOR descriptor,
                                           const std::optional<std::string>& user_sid);

}  // namespace corvane::win32
