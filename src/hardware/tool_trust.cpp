/*
 * Decides from gathered security facts whether an external tool may run elevated. chain_problem
 * checks that the opened objects are the path's own chain, from the file up to a drive's root.
 * moved_problem checks that nothing moved while the chain was pinned. admin_only_problem checks
 * that only administrative accounts own or may change each object, with barred rights that widen
 * from the upper folders to the tool's folder. Each returns the first problem found as text, or
 * none.
 */
#include "hardware/tool_trust.h"

#include "core/text_format.h"
#include "platform/link_refusal.h"

namespace corvane {
namespace {

using namespace access_right;

// These are the rights that change any object itself: deleting it, rewriting its permissions or
// owner, and generic full or write access.
constexpr std::uint32_t kChangesObject =
    kDelete | kWriteDac | kWriteOwner | kGenericAll | kGenericWrite;
constexpr std::uint32_t kChangesFile = kChangesObject | kWriteData | kAppendData;
// On a folder, write and append data mean creating files and subfolders, and delete-child means
// removing what it holds. The tool's own folder bars all of them.
constexpr std::uint32_t kChangesToolFolder = kChangesFile | kDeleteChild;
// Upper folders leave out the data rights, so an entry that may add children passes, but one that
// may delete children does not.
constexpr std::uint32_t kChangesUpperFolder = kChangesObject | kDeleteChild;

bool administrative(TrusteeKind kind) {
  return kind == TrusteeKind::Administrators || kind == TrusteeKind::LocalSystem ||
         kind == TrusteeKind::TrustedInstaller;
}

std::optional<std::string> object_problem(const ObjectSecurity& object, std::uint32_t changes) {
  if (object.reparse_point) {
    return format("{} is a link to another place (a reparse point)", object.path);
  }
  if (!administrative(object.owner)) {
    return format(
        "{} is owned by an account other than Administrators, SYSTEM or "
        "TrustedInstaller",
        object.path);
  }
  // A missing access list grants everyone every right.
  if (!object.entries)
    return format("{} has no access list, so everyone may change it", object.path);
  for (const AccessEntry& entry : *object.entries) {
    // Deny entries, child-only entries and administrative trustees are skipped. Any other allow
    // entry holding a change right fails the object.
    if (!entry.allows || entry.inherit_only || administrative(entry.trustee)) continue;
    if (entry.rights & changes) {
      return format(
          "{} can be changed by an account other than the administrators "
          "(rights {:#x})",
          object.path, entry.rights & changes);
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> chain_problem(std::string_view path,
                                         const std::vector<ObjectSecurity>& chain) {
  if (chain.empty()) return std::string("nothing could be checked");
  const std::string asked = plain_windows_path(path);
  // The file's final path must match the asked path once both are normalised.
  if (!same_windows_path(asked, chain.front().path)) {
    return format("{} is really {} (a link, a short name or a name Windows trims on the way)",
                  asked, plain_windows_path(chain.front().path));
  }
  for (std::size_t i = 1; i < chain.size(); ++i) {
    // Each later object must be the folder holding the one before it.
    const std::string holder = windows_parent_path(plain_windows_path(chain[i - 1].path));
    if (!same_windows_path(holder, chain[i].path)) {
      return format("{} is really {} (a link on the way)", holder,
                    plain_windows_path(chain[i].path));
    }
  }
  const std::string top = plain_windows_path(chain.back().path);
  // The chain must end at a path that is its own parent, the test used here for a drive's root.
  if (windows_parent_path(top) != top) return format("{} is not a drive's root", top);
  return std::nullopt;
}

std::optional<std::string> moved_problem(const std::vector<ObjectSecurity>& chain,
                                         const std::vector<PinnedPlace>& now) {
  if (now.size() != chain.size()) {
    return format("{} objects were checked but {} are held", chain.size(), now.size());
  }
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const std::string checked = plain_windows_path(chain[i].path);
    // Final paths are compared here as exact text, not through same_windows_path.
    if (now[i].final_path != chain[i].path) {
      return format("{} moved to {} while it was checked", checked,
                    plain_windows_path(now[i].final_path));
    }
    if (!now[i].same_object_at_path) {
      return format("{} was moved while it was checked, and its path now leads elsewhere", checked);
    }
  }
  return std::nullopt;
}

std::optional<std::string> admin_only_problem(const std::vector<ObjectSecurity>& chain) {
  if (chain.empty()) return std::string("nothing could be checked");
  if (chain.front().folder) return format("{} is a folder", chain.front().path);
  for (std::size_t i = 0; i < chain.size(); ++i) {
    // Only the first object may be a file; every later one must be a folder.
    if (i > 0 && !chain[i].folder) return format("{} is not a folder", chain[i].path);
    const std::uint32_t changes = i == 0   ? kChangesFile
                                  : i == 1 ? kChangesToolFolder
                                           : kChangesUpperFolder;
    if (auto problem = object_problem(chain[i], changes)) return problem;
  }
  return std::nullopt;
}

}  // namespace corvane
