#pragma once
// Shortcuts through the shell's own link object (IShellLinkW saved by IPersistFile): no
// script, no console and no quoting of paths.

#include "core/result.h"
#include "setup/setup_system.h"

namespace corvane::setup {

Status write_shell_link(const ShortcutRequest& request);

}  // namespace corvane::setup
