#pragma once
// Where the installer puts things, read from the environment at the moment of use.
// A folder variable that is empty or relative counts as unset: it would otherwise place
// files relative to whatever the current folder happens to be.

#include <optional>
#include <string>

#include "platform/environment.h"

namespace corvane::setup {

// LOCALAPPDATA + "Corvane"; "C:\Corvane" when LOCALAPPDATA is unset.
std::string default_install_dir(const Environment& env);
// APPDATA + Microsoft\Windows\Start Menu\Programs\Corvane.lnk; none when APPDATA is unset.
std::optional<std::string> start_menu_shortcut_path(const Environment& env);
// USERPROFILE + Desktop\Corvane.lnk; none when USERPROFILE is unset.
std::optional<std::string> desktop_shortcut_path(const Environment& env);

// Whether two paths name the same place, compared component by component: '/' and '\'
// both separate, repeated separators and "." components change nothing, and letters
// compare without regard to ASCII case, as Windows file names do.
bool same_path(const std::string& a, const std::string& b);

}  // namespace corvane::setup
