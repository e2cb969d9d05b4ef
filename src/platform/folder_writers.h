#pragma once
// Who may write into a folder an elevated copy keeps its files in, from the folder's
// access list.
//
// Outside the user's profile, a folder the user owns is not yet the user's alone: one
// below a drive's root (D:\Tools\Corvane) usually inherits "Authenticated Users: Modify"
// from it, and then every other local user may replace config.json (the tool path, the
// settings) or baseline_snapshot.json (the values the elevated copy writes back). So
// such a folder is used only when nobody but the user, SYSTEM and Administrators may
// write into it. Every entry counts, inherited or not, and also one that applies only to
// what the folder will hold: the files the program makes there inherit it. A deny entry
// grants nothing and is passed over; a folder without an access list lets everyone do
// everything; one whose list cannot be read is no proof of anything.

#include <cstdint>
#include <vector>

#include "platform/object_security.h"

namespace corvane {

// What reading a folder's access list came to.
struct FolderAccessList {
  enum class Read {
    Entries,     // the list, in `entries` (an empty list lets nobody in but the owner)
    NoList,      // the folder has none at all (a NULL DACL)
    Unreadable,  // the descriptor could not be read
  } read = Read::Unreadable;
  std::vector<AccessEntry> entries;
};

struct FolderWriters {
  enum class Kind {
    OnlyTheUser,  // nobody but the user, SYSTEM and Administrators may write into it
    Others,       // another account may (`rights`: what its entry allows of writing)
    Everyone,     // no access list
    Unreadable,
  } kind = Kind::Unreadable;
  std::uint32_t rights = 0;
  friend bool operator==(const FolderWriters&, const FolderWriters&) = default;
};

// The access-mask bits that let an account add, replace, rename or delete what the folder
// holds, or change who may.
inline constexpr std::uint32_t kFolderWriteRights =
    access_right::kWriteData | access_right::kAppendData | access_right::kDeleteChild |
    access_right::kDelete | access_right::kWriteDac | access_right::kWriteOwner |
    access_right::kGenericAll | access_right::kGenericWrite;

FolderWriters folder_writers(const FolderAccessList& list);

}  // namespace corvane
