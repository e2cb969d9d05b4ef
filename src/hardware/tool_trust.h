#pragma once
// Whether only administrators can change an external program and the folders above it.
// The elevated program runs such a tool with full rights, so a file or folder that any
// other account may write, replace or re-permission would hand that account the
// machine. The facts come from a SecurityQuery; the decision is made here, portably.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object_security.h"

namespace corvane {

// Why the pinned chain is not the chain of `path` itself; none when it is. Each object is
// named by its final path (where the system says the opened object is): the file's must
// be `path` as written, and each folder's the folder that holds the object before it, up
// to the drive's root. A link on the way, a short (8.3) name or an element Windows trims
// (a trailing blank or dot) makes the text name another place than the one checked, and
// the tool would run from the text's.
std::optional<std::string> chain_problem(std::string_view path,
                                         const std::vector<ObjectSecurity>& chain);

// Why the chain moved while it was pinned: once the whole chain is open each object must
// still be exactly where it reported itself when it was opened (its final path read
// again) and that path must still lead to it. A folder renamed after the file in it was
// opened and before the folder itself was, with a new folder put under the old name,
// passes chain_problem (the new folder is where the file's first path points) while the
// tool would run from the new folder's file.
std::optional<std::string> moved_problem(const std::vector<ObjectSecurity>& chain,
                                         const std::vector<PinnedPlace>& now);

// Why the chain (the file first, then each folder above it up to the root) is not
// changeable by administrators only; none when it is. Each object must be owned by
// Administrators, SYSTEM or TrustedInstaller, must not be a link, and must have an
// access list in which no other account is allowed to change it:
// - the file: write, append, delete, change its permissions or owner;
// - the folder that holds it: the same, and also add files or subfolders (the tool
//   loads libraries from its own folder) or delete what it holds;
// - folders further up: delete or rename what they hold, be deleted, or have their
//   permissions or owner changed. Adding new entries there changes nothing below (the
//   drive's root lets every user add folders).
// Entries that apply to children only are skipped; deny entries are not counted in
// the object's favour.
std::optional<std::string> admin_only_problem(const std::vector<ObjectSecurity>& chain);

}  // namespace corvane
