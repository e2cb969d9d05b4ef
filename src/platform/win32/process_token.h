#pragma once
// What the process's own token says: whether it runs elevated, the profile folder of the
// user it names and that user's SID, and who owns a file or folder. An elevated copy
// decides by these (platform/link_refusal.h holds the decisions) and never by
// environment variables, which the user sets for every process they start, elevated ones
// included.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace corvane::win32 {

// Whether the token is elevated; none when it cannot be read.
std::optional<bool> token_elevation();

// Whether the process counts as elevated (platform/elevation.h): also when the token
// cannot be read.
bool process_is_elevated();

// The profile folder of the token's user (GetUserProfileDirectoryW on the token), with
// the final path of the folder when it can be opened; none when unknown. Read once: the
// token's user does not change while the process runs.
const std::optional<std::string>& token_profile_folder();

// The token's user record (TOKEN_USER, whose User.Sid points into the same buffer), read
// now; empty when it cannot be read.
std::vector<unsigned char> token_user_record();

// The SID of the token's user as text ("S-1-5-21-..."); none when it cannot be read.
// Read once, as the profile folder.
const std::optional<std::string>& token_user_sid();

// The owner of the object (a handle with READ_CONTROL access) as SID text; none when it
// cannot be read.
std::optional<std::string> owner_sid_of(HANDLE object);

}  // namespace corvane::win32
