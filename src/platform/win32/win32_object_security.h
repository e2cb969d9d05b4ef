#pragma once
// The Windows pinning of a file and the folders above it (platform/object_security.h),
// with a hook between the openings so that tests can move a folder in the window a
// renaming process would use.

#include <cstddef>
#include <functional>
#include <string>

#include "core/result.h"
#include "platform/object_security.h"

namespace corvane::win32 {

// What system_security_query().pin_file does; `between` (when set) runs after the
// object at each index is open and before the next one is opened.
Result<PinnedFile> pin_chain(const std::string& path,
                             const std::function<void(std::size_t)>& between = {});

}  // namespace corvane::win32
