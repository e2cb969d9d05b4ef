/*
 * Reads state files so that anything present but not takeable is an error rather than absence, and
 * copies a damaged file aside under a timestamped name nothing holds yet. read_state_file_judged
 * marks a failure unread unless a folder caused it. keep_damaged_file writes the copy through
 * write_atomically and leaves the original in place.
 */
#include "platform/kept_file.h"

#include "core/text_format.h"
#include "platform/paths.h"

namespace corvane {
namespace {

constexpr int kKeptNameAttempts = 10;

}  // namespace

std::string damaged_file_name(std::string_view name, const LocalDateTime& t, int attempt) {
  // With 2026-12-13 23:15:02 and attempt 3 this gives "config.json.damaged-20261213_231502-3";
  // attempt 1 has no suffix.
  std::string out = format("{}.damaged-{:04}{:02}{:02}_{:02}{:02}{:02}", name, t.year, t.month,
                           t.day, t.hour, t.minute, t.second);
  if (attempt > 1) out += format("-{}", attempt);
  return out;
}

Result<std::optional<std::string>> read_state_file(const FileSystem& fs, const std::string& path) {
  switch (fs.path_kind(path)) {
    case PathKind::None: return std::optional<std::string>();
    case PathKind::Folder: return make_error("a folder is in its place");
    case PathKind::File:
    // Other is read as if it were a file, so a denied look ends as a read error, never as "nothing
    // there".
    case PathKind::Other: break;
  }
  auto text = fs.read_file(path);
  if (!text) return make_error(format("could not be read: {}", text.error()));
  return std::optional<std::string>(std::move(text).value());
}

StateFileRead read_state_file_judged(const FileSystem& fs, const std::string& path) {
  StateFileRead out;
  auto found = read_state_file(fs, path);
  if (found) {
    out.text = std::move(found).value();
    return out;
  }
  out.problem = found.error();
  // path_kind is asked again: only a folder in its place counts as damage, any other failure
  // leaves the file unread.
  out.unread = fs.path_kind(path) != PathKind::Folder;
  return out;
}

Result<std::string> keep_damaged_file(FileSystem& fs, const std::string& path,
                                      const LocalDateTime& when) {
  // A folder may hold anything of anyone's: it is left where it is.
  if (fs.path_kind(path) == PathKind::Folder) return make_error("a folder is not moved aside");
  auto bytes = fs.read_file(path);
  if (!bytes) return Error{bytes.error()};
  const std::string folder = parent_path(path);
  const std::string name = file_name(path);
  // All attempts share the one timestamp, so only the suffix differs between them.
  for (int attempt = 1; attempt <= kKeptNameAttempts; ++attempt) {
    std::string kept = damaged_file_name(name, when, attempt);
    const std::string aside = join_path(folder, kept);
    // An earlier kept file (or anything else of that name) is never replaced.
    if (fs.path_kind(aside) != PathKind::None) continue;
    if (auto failure = write_atomically(fs, aside, aside + ".tmp", *bytes)) {
      return make_error(std::move(failure->text));
    }
    return kept;
  }
  return make_error("no free name");
}

std::string kept_aside_text(const Result<std::string>& kept) {
  return kept.ok() ? format("kept as {}", kept.value())
                   : format("could not be kept aside: {}", kept.error());
}

}  // namespace corvane
