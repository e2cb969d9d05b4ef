#pragma once
// Where a shortcut goes in one of the shell's folders (the Start Menu's Programs, the
// Desktop). Such a folder can itself be a link: Wine links the profile's Desktop to the
// Unix home folder, and on Windows a user may move the Desktop with a junction. That link
// is where the user chose to keep the folder, not one planted under a write of the
// installer. A run that refuses links on the way to what it writes (an elevated one)
// therefore writes into the folder where it really is, when that place is the user's own:
// inside the profile of the user the process runs for, or owned by that user. A link
// planted inside the folder, at the shortcut's own name, is still refused by the file
// system when the shortcut is written.

#include <string>

#include "core/result.h"
#include "setup/setup_system.h"

namespace corvane::setup {

// The path to write the shortcut `link` (a file directly in a shell folder that exists)
// to: `link` itself for a run that writes through links, or when its folder is no link;
// else the same name in the folder where it really is. An error when that place is not
// the user's own, or cannot be told; asking again changes neither.
Result<std::string> place_shortcut(SetupSystem& system, const std::string& link);

}  // namespace corvane::setup
