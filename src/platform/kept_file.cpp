#include "platform/kept_file.h"

#include "core/text_format.h"
#include "platform/paths.h"

namespace corvane {
namespace {

constexpr int kKeptNameAttempts = 10;

}  // namespace

std::string damaged_file_name(std::string_view name, const LocalDateTime& t, int attempt) {
  std::string out = format("{}.damaged-{:04}{:02}{:02}_{:02}{:02}{:02}", name, t.year, t.month,
                           t.day, t.hour, t.minute, t.second);
  if (attempt > 1) out += format("-{}", attempt);
  return out;
}

Result<std::string> keep_damaged_file(FileSystem& fs, const std::string& path,
                                      const LocalDateTime& when) {
  const std::string folder = parent_path(path);
  const std::string name = file_name(path);
  for (int attempt = 1; attempt <= kKeptNameAttempts; ++attempt) {
    std::string kept = damaged_file_name(name, when, attempt);
    const std::string aside = join_path(folder, kept);
    // An earlier kept file is never replaced (a folder of that name fails the move).
    if (fs.is_regular_file(aside)) continue;
    if (Status moved = fs.replace_file(path, aside); !moved) return Error{moved.error()};
    return kept;
  }
  return make_error("no free name");
}

}  // namespace corvane
