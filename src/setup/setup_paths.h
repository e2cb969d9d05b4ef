#pragma once
// Where the installer puts things. Folders come from the shell's known folders, read at
// the moment of use; a folder that is empty or relative counts as unknown: it would
// otherwise place files relative to whatever the current folder happens to be.

#include <optional>
#include <string>

#include "core/result.h"
#include "platform/environment.h"
#include "platform/file_system.h"

namespace corvane::setup {

// The local application-data known folder + "Corvane". An error when the shell cannot
// name that folder: any other place (a folder at the root of the system drive, say)
// could be writable by other users, who could then replace the program that Windows
// starts at every sign-in.
Result<std::string> default_install_dir(const Environment& env);
// The Programs known folder (the user's Start Menu) + Corvane.lnk; when the shell cannot
// name it, APPDATA + Microsoft\Windows\Start Menu\Programs\Corvane.lnk; else none.
std::optional<std::string> start_menu_shortcut_path(const Environment& env);
// The Desktop known folder (wherever it is redirected to) + Corvane.lnk; when the shell
// cannot name it, USERPROFILE + Desktop\Corvane.lnk; else none.
std::optional<std::string> desktop_shortcut_path(const Environment& env);

// Whether `program` is the main program an installation into `install_dir` wrote: named
// corvane.exe, directly in that folder, and a plain file (not a link to another one).
bool is_installed_program(const FileSystem& files, const std::string& program,
                          const std::string& install_dir);

// Whether two paths name the same place, compared component by component: '/' and '\'
// both separate, repeated separators and "." components change nothing, and letters
// compare without regard to ASCII case, as Windows file names do.
bool same_path(const std::string& a, const std::string& b);

}  // namespace corvane::setup
