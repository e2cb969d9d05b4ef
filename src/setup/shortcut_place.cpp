/*
 * Chooses the path an elevated run writes a shortcut to: a shell folder that is a link is followed
 * to its real place, which is accepted only when check_own_folder passes it.
 */
#include "setup/shortcut_place.h"

#include "core/text_format.h"
#include "platform/link_refusal.h"
#include "platform/paths.h"
#include "setup/setup_paths.h"

namespace corvane::setup {

Result<std::string> place_shortcut(SetupSystem& system, const std::string& link) {
  if (!system.elevated()) return link;
  const std::string folder = parent_path(link);
  Result<FolderPlace> place = system.locate_folder(folder);
  if (!place)
    return make_error(format("where {} leads could not be told: {}", folder, place.error()));
  // When the folder locates to its own path, it is no link, and the original link path is kept.
  if (same_path(place->path, folder)) return link;
  if (Status own = check_own_folder(place->path, place->user_profile, place->owner); !own) {
    return make_error(
        format("{} leads through a link to {}: {}", folder, place->path, own.error()));
  }
  return join_path(place->path, file_name(link));
}

}  // namespace corvane::setup
