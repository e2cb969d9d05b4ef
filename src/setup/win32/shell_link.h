#pragma once
// Shortcuts through the shell's own link object (IShellLinkW): no script, no console and no
// quoting of paths. The link is saved into memory (IPersistStream), so that its file is
// written the way the installer writes every file (never through a link at its name).

#include <string>

#include "core/result.h"
#include "setup/setup_system.h"

namespace corvane::setup {

// The content of the .lnk file for the request.
Result<std::string> shell_link_bytes(const ShortcutRequest& request);

}  // namespace corvane::setup
