/*
 * Maps an instance's elevation to a trust level for named objects, builds the descriptor for
 * objects it creates, and decides whether an object already in place is accepted.
 */
#include "startup/named_object_trust.h"

namespace corvane {
namespace {

constexpr std::string_view kHighIntegritySid = "S-1-16-12288";

}  // namespace

ObjectTrust request_object_trust(bool elevated) {
  return elevated ? ObjectTrust::Elevated : ObjectTrust::User;
}

std::string named_object_sddl(std::string_view user_sid, ObjectTrust trust) {
  std::string sddl;
  if (!user_sid.empty()) {
    // For example, SID "S-1-5-21-1" gives "O:S-1-5-21-1D:P(A;;GA;;;S-1-5-21-1)": that user is the
    // owner, and a protected DACL grants all access to that user alone; Elevated then appends the
    // SACL label.
    sddl = "O:";
    sddl += user_sid;
    sddl += "D:P(A;;GA;;;";
    sddl += user_sid;
    sddl += ")";
  }
  if (trust == ObjectTrust::Elevated) sddl += "S:(ML;;NW;;;HI)";
  return sddl;
}

std::optional<std::string_view> boundary_integrity_sid(ObjectTrust trust) {
  if (trust == ObjectTrust::Elevated) return kHighIntegritySid;
  return std::nullopt;
}

bool found_object_accepted(const FoundObject& found, ObjectTrust trust) {
  switch (trust) {
    case ObjectTrust::User: return found.owner == FoundOwner::User;
    case ObjectTrust::Elevated:
      // RIDs compare numerically, so System (0x4000) passes and an unlabelled object (Medium,
      // 0x2000) fails.
      return found.owner != FoundOwner::Other && found.integrity >= kHighIntegrityRid;
  }
  // Reached only for a value outside the enum's two members.
  return false;
}

}  // namespace corvane
