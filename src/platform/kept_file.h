#pragma once
// A state file that is there but damaged is the only evidence of what it recorded: before
// the program writes a fresh one in its place, the damaged file is moved to a name of its
// own beside it, "<name>.damaged-YYYYMMDD_HHMMSS" in local time ("-2", "-3", ... follow
// when that name is taken). An earlier kept file is never replaced.

#include <string>

#include "core/clock.h"
#include "core/result.h"
#include "platform/file_system.h"

namespace corvane {

// "<name>.damaged-20261213_231502", or with "-<attempt>" from the second attempt on.
std::string damaged_file_name(std::string_view name, const LocalDateTime& when, int attempt = 1);

// Moves `path` aside and returns the name it now has (the file name alone). Fails with
// the system's text when it could not be moved, or "no free name" after ten taken names.
Result<std::string> keep_damaged_file(FileSystem& fs, const std::string& path,
                                      const LocalDateTime& when);

}  // namespace corvane
