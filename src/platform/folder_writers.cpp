/*
 * Collects the write rights that allow entries give accounts other than the user, SYSTEM and
 * Administrators, and classifies the folder by whether any remain.
 */
#include "platform/folder_writers.h"

namespace corvane {
namespace {

bool trusted(TrusteeKind kind) {
  return kind == TrusteeKind::User || kind == TrusteeKind::LocalSystem ||
         kind == TrusteeKind::Administrators;
}

}  // namespace

FolderWriters folder_writers(const FolderAccessList& list) {
  switch (list.read) {
    case FolderAccessList::Read::Unreadable: return {FolderWriters::Kind::Unreadable};
    case FolderAccessList::Read::NoList: return {FolderWriters::Kind::Everyone};
    case FolderAccessList::Read::Entries: break;
  }
  std::uint32_t others = 0;
  for (const AccessEntry& entry : list.entries) {
    // An allow entry for another account with only read rights adds 0 bits, so the folder still
    // counts as OnlyTheUser.
    if (!entry.allows || trusted(entry.trustee)) continue;
    others |= entry.rights & kFolderWriteRights;
  }
  if (others != 0) return {FolderWriters::Kind::Others, others};
  return {FolderWriters::Kind::OnlyTheUser};
}

}  // namespace corvane
