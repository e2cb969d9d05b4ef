#pragma once
// What an elevated copy of the program accepts of a file or folder it opened by path.
//
// It still writes into folders its user can change (the state, configuration and export
// folders). A junction or symbolic link placed on such a path (a junction plus an
// object-manager link needs no privilege) would let the user steer the administrator's
// writes, renames and deletions to any file. So, when elevated, the Windows file system
// opens every data file and folder without following a link at its end
// (FILE_FLAG_OPEN_REPARSE_POINT), asks the system where the opened object really is
// (GetFinalPathNameByHandleW) and goes on only when that is the path it asked for. Files
// it writes must also have no second name (a hard link would carry the write to the
// other name's file). These rules live here, apart from the system calls, so that they
// are checked on every platform.
//
// Where it writes is checked too: the folders of its files come from the environment
// (LOCALAPPDATA) and the shell's known folders, which the user sets in their registry,
// so an elevated copy writes only into the user's own folders (check_data_folder).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "platform/folder_writers.h"

namespace corvane {

// What the system says about an object opened by path.
struct OpenedObject {
  // Where GetFinalPathNameByHandleW says it is, "\\?\C:\..." or its plain form "C:\...".
  std::string final_path;
  bool reparse_point = false;
  bool directory = false;
  std::uint32_t link_count = 1;
};

enum class OpenedAs {
  Folder,  // a folder files are made, renamed or removed in
  Write,   // a file whose content is written
  Read,    // a file whose content is read
  Entry,   // a name that is only renamed or removed: a link there moves or goes itself
};

// "\\?\C:\x" -> "C:\x", "\\?\UNC\srv\share\x" -> "\\srv\share\x"; '/' becomes '\'; a
// trailing separator is dropped except after a drive ("C:\").
std::string plain_windows_path(std::string_view path);

// The folder that holds a plain Windows path: "C:\a\b" -> "C:\a", "C:\a" -> "C:\". A root
// ("C:\", "\") and a path without a separator hold themselves.
std::string windows_parent_path(std::string_view path);

// The same path? ASCII letters compare without case, as Windows names do; any other
// difference counts, so a doubt refuses rather than accepts.
bool same_windows_path(std::string_view a, std::string_view b);

// Whether `path` is `folder` or lies below it (plain Windows paths, compared as
// same_windows_path compares them).
bool inside_windows_folder(std::string_view path, std::string_view folder);

// Whose a folder is, from the owner its security descriptor names and the user the process
// token names (both as SID text, "S-1-5-21-..."). An owner or a user that could not be
// read is no proof of anything: such a folder is not taken for the user's.
enum class FolderOwner { User, Other, Unreadable };
FolderOwner folder_owner(const std::optional<std::string>& owner_sid,
                         const std::optional<std::string>& user_sid);

// Ok when an elevated copy may write into the folder at `folder` (the final path of the
// folder it opened): a folder inside `profile`, the profile folder of the user the
// process token names, or a folder that user owns and nobody but that user, SYSTEM and
// Administrators may write into (platform/folder_writers.h says why). Anything else (a
// system folder, a folder of another user's profile, a folder others may change) is where
// an environment variable, the user's registry or an inherited access list pointed the
// program, and nothing is written there.
Status check_data_folder(std::string_view folder, const std::optional<std::string>& profile,
                         FolderOwner owner, const FolderWriters& writers);

// Ok when the folder is the user's own: inside `profile` or owned by that user; the rule
// above without the one on who else may write. Enough where an elevated copy only makes a
// folder of its own: that folder gets an access list of the user, SYSTEM and
// Administrators alone (created_folder_descriptor) and meets check_data_folder before
// anything is written into it (one that someone else made first under that name is
// theirs, and is refused then). Enough too for what the installer writes and never reads
// back (a shortcut in a shell folder that leads elsewhere).
Status check_own_folder(std::string_view folder, const std::optional<std::string>& profile,
                        FolderOwner owner);

// The security descriptor (SDDL) an elevated copy gives every file and folder it makes:
// owned by the user the token names, its access left to what the folder passes on. An
// elevated administrator's new objects otherwise belong to the Administrators group, and
// a folder made that way outside the profile (a portable copy's CorvaneData) would fail
// check_data_folder at every later write. None when the user's SID is unknown or is not
// SID text; the caller then makes nothing.
std::optional<std::string> created_object_descriptor(const std::optional<std::string>& user_sid);

// The descriptor of a folder an elevated copy makes: owned by the user as above, with a
// protected access list (nothing inherited from the folder above, which others may be
// allowed to write) that gives full access to the user, SYSTEM and Administrators alone,
// passed on to everything made inside. None as above.
std::optional<std::string> created_folder_descriptor(const std::optional<std::string>& user_sid);

// Ok when the object opened for `expected` (a full path, as asked for) may be used as
// `as`; otherwise the refusal, naming the path.
Status check_opened_object(std::string_view expected, const OpenedObject& opened, OpenedAs as);

}  // namespace corvane
