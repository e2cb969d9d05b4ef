#pragma once
// Which named objects a running instance and the processes asking it may take for each
// other's. A process of the same user that is not elevated carries the user's SID too, so
// the owner alone cannot tell an elevated instance's request events from ones such a
// process made first, to hear the requests and answer in the instance's place. An
// elevated instance therefore gives its request events, and the private namespace they
// live in, a High mandatory label that lets no process below High write to them, and an
// elevated process takes an object it finds in place only when it bears that label. The
// Windows layer (win32/user_objects.h) builds and reads the descriptors; these are its
// decisions.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

enum class ObjectTrust {
  User,      // the user's own objects: owned by the user
  Elevated,  // also labelled High with no write-up: made by an elevated process of the user
};

// The trust of the request events of a process that runs elevated or not.
ObjectTrust request_object_trust(bool elevated);

// The descriptor (SDDL) of a new object: the user its owner and only trustee, and for
// Elevated a High mandatory label with no write-up in its SACL. Without the user's SID
// (the token cannot be read) only the label: empty for User, which means the system's
// default security.
std::string named_object_sddl(std::string_view user_sid, ObjectTrust trust);

// The integrity SID the namespace's boundary requires beside the user's; none for User.
std::optional<std::string_view> boundary_integrity_sid(ObjectTrust trust);

// Mandatory label RIDs (the last part of S-1-16-<rid>).
inline constexpr std::uint32_t kLowIntegrityRid = 0x1000;
inline constexpr std::uint32_t kMediumIntegrityRid = 0x2000;
inline constexpr std::uint32_t kHighIntegrityRid = 0x3000;
inline constexpr std::uint32_t kSystemIntegrityRid = 0x4000;

enum class FoundOwner { User, Administrators, Other };

// What an object found in place says of who made it.
struct FoundObject {
  FoundOwner owner = FoundOwner::Other;
  // Its mandatory label's RID; an object without one counts as Medium, as the system
  // treats it.
  std::uint32_t integrity = kMediumIntegrityRid;
};

// Whether an object found in place is taken for one of the user's own: owned by the user;
// for Elevated also owned by the Administrators group (what an elevated process owns by
// default), and then only when labelled High or above.
bool found_object_accepted(const FoundObject& found, ObjectTrust trust);

}  // namespace corvane
