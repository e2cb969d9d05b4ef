/*
 * Decides portable mode: --portable wins; otherwise only a regular file portable.txt in the
 * executable's folder turns it on.
 */
#include "startup/portable_decision.h"

#include "platform/paths.h"

namespace corvane {

bool decide_portable(bool portable_flag, const Environment& env, const FileSystem& fs) {
  if (portable_flag) return true;
  const auto exe = env.executable_path();
  // An unknown executable path means not portable.
  if (!exe) return false;
  const std::string folder = parent_path(*exe);
  if (folder.empty()) return false;
  return fs.is_regular_file(join_path(folder, "portable.txt"));
}

}  // namespace corvane
