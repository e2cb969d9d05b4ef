#pragma once
// What the process's own token says: whether it runs elevated, the profile folder of the
// user it names, and whether a file or folder belongs to that user. An elevated copy
// decides by these and never by environment variables, which the user sets for every
// process they start, elevated ones included.

#include <windows.h>

#include <optional>
#include <string>

#include "core/result.h"

namespace corvane::win32 {

// Whether the token is elevated; none when it cannot be read.
std::optional<bool> token_elevation();

// True when the process runs with an elevated (administrator) token; also when that
// cannot be told, so that a doubt keeps every check of an elevated copy on.
bool process_is_elevated();

// The profile folder of the token's user (GetUserProfileDirectoryW on the token), with
// the final path of the folder when it can be opened; none when unknown.
std::optional<std::string> token_profile_folder();

// Whether the object (a handle with READ_CONTROL access) is owned by the token's user.
Result<bool> owned_by_token_user(HANDLE object);

}  // namespace corvane::win32
