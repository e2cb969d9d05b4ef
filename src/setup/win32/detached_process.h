#pragma once
// Starting programs that must outlive the installer: the freshly installed program and
// the command that deletes uninstall.exe. They are started directly (not through the
// process runner, whose job ends its children with the installer), from absolute paths,
// and leave the installer's job when it allows that.

#include <map>
#include <string>

#include "core/result.h"
#include "setup/setup_system.h"

namespace corvane::setup {

// Starts `program` with no arguments in `working_dir`; not waited for.
Status start_detached_program(const std::string& program, const std::string& working_dir);

// The command cmd.exe runs to delete uninstall.exe and then its folder (only when empty),
// after a pause of about two seconds for the installer to end. The two paths are read
// from environment variables inside double quotes: cmd.exe would otherwise act on the
// %, &, ^ and ! a user or folder name may hold.
std::wstring self_cleanup_command();
inline constexpr wchar_t kCleanupFileVariable[] = L"CORVANE_UNINSTALLER";
inline constexpr wchar_t kCleanupFolderVariable[] = L"CORVANE_INSTALL_DIR";

// Starts System32's cmd.exe with that command, in System32, with the environment built
// from the system's values (platform/child_environment.h) and the two variables, in a
// console of its own that is never shown; not waited for. Failures are ignored.
void start_self_cleanup_command(const SelfCleanup& cleanup);

}  // namespace corvane::setup
