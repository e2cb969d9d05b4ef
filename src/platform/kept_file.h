#pragma once
// A state file that is there but damaged is the only evidence of what it recorded: before
// the program writes a fresh one in its place, a copy of the damaged file is kept beside
// it under a name of its own, "<name>.damaged-YYYYMMDD_HHMMSS" in local time ("-2", "-3",
// ... follow when that name is taken). An earlier kept file is never replaced. The damaged
// file itself stays until a fresh one replaces it in one rename, so a crash at any moment
// leaves either the damaged file or its replacement, never no file.

#include <optional>
#include <string>

#include "core/clock.h"
#include "core/result.h"
#include "platform/file_system.h"

namespace corvane {

// "<name>.damaged-20261213_231502", or with "-<attempt>" from the second attempt on.
std::string damaged_file_name(std::string_view name, const LocalDateTime& when, int attempt = 1);

// A state file's text; none when nothing is at `path`. Anything else that is there is
// damage, never "no file": a folder ("a folder is in its place") or a file that could
// not be read ("could not be read: <the system's text>").
Result<std::optional<std::string>> read_state_file(const FileSystem& fs, const std::string& path);

// The same read as every state file's store judges it. A file whose bytes could not be read
// (another program holds it open without sharing, or this user may not open it) is
// `unread`, not damaged: nothing is known of what it records, so it is neither copied aside
// nor replaced before a later read has taken it. A folder in its place is damage.
struct StateFileRead {
  std::optional<std::string> text;     // none: nothing there, or it could not be taken
  std::optional<std::string> problem;  // why what is there could not be taken
  bool unread = false;
};
StateFileRead read_state_file_judged(const FileSystem& fs, const std::string& path);

// Copies the damaged file at `path` aside (the copy written to "<kept name>.tmp" and
// renamed, so the kept name never holds half a file) and returns the name it is kept under
// (the file name alone). `path` itself is left as it is. Fails with the system's text when
// it could not be read or copied, "a folder is not moved aside" for a folder, or "no free
// name" after ten taken names.
Result<std::string> keep_damaged_file(FileSystem& fs, const std::string& path,
                                      const LocalDateTime& when);

// Where keep_damaged_file put the copy, as the log and the notices say it: "kept as
// <name>" or "could not be kept aside: <why>".
std::string kept_aside_text(const Result<std::string>& kept);

}  // namespace corvane
