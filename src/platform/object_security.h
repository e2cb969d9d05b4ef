#pragma once
// Who may change a file or a folder: its owner and the entries of its access list,
// reduced to what deciding "only administrators can change it" needs. The Windows layer
// reads them from open handles (GetSecurityInfo) and keeps those handles open, refusing
// others write and delete access, so that nothing can be swapped in between the check
// and the use. Tests substitute a fake.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"

namespace corvane {

// The accounts that own the system itself, and the user the process token names (told
// apart only where a caller asks for it: the data folders of an elevated copy); everything
// else is Other.
enum class TrusteeKind { Administrators, LocalSystem, TrustedInstaller, User, Other };

// The access-mask bits that let an account change an object or what a folder holds.
namespace access_right {
inline constexpr std::uint32_t kWriteData = 0x0002;    // a folder: add a file
inline constexpr std::uint32_t kAppendData = 0x0004;   // a folder: add a subfolder
inline constexpr std::uint32_t kDeleteChild = 0x0040;  // a folder: delete or rename what it holds
inline constexpr std::uint32_t kDelete = 0x00010000;
inline constexpr std::uint32_t kWriteDac = 0x00040000;
inline constexpr std::uint32_t kWriteOwner = 0x00080000;
inline constexpr std::uint32_t kGenericAll = 0x10000000;
inline constexpr std::uint32_t kGenericWrite = 0x40000000;
}  // namespace access_right

struct AccessEntry {
  TrusteeKind trustee = TrusteeKind::Other;
  std::uint32_t rights = 0;   // the entry's access mask
  bool allows = true;         // false: a deny entry
  bool inherit_only = false;  // applies to what the folder will hold, not to the object
};

struct ObjectSecurity {
  // Where the opened object is: its final path as the system reports it for the open
  // handle (every link on the way resolved), not the text it was opened by.
  std::string path;
  bool folder = false;
  bool reparse_point = false;  // a link or junction: the name leads somewhere else
  TrusteeKind owner = TrusteeKind::Other;
  // None: the object has no access list at all, which lets everyone do everything.
  std::optional<std::vector<AccessEntry>> entries;
};

// Where a pinned object is once the whole chain is open.
struct PinnedPlace {
  // Its final path, read again from its open handle.
  std::string final_path;
  // Whether the path it reported when it was opened, opened anew, is still this object
  // (the same file or folder of the same volume). Windows' final path of an open file
  // follows a rename of a folder above it; Wine's does not, but the old path then leads
  // to whatever was put in its place.
  bool same_object_at_path = true;
};

// Keeps the objects open (and so unchangeable) for as long as it lives.
class PinnedObjects {
 public:
  virtual ~PinnedObjects() = default;
  // Where each object is now, in the chain's order. An object moved between its own
  // opening and that of the folder above it (a folder renamed while the file in it was
  // open, a new one put in its place) shows here.
  virtual Result<std::vector<PinnedPlace>> places() const = 0;
};

struct PinnedFile {
  // The file first, then each folder above it, up to the drive's root, each opened by
  // the final path of the one before.
  std::vector<ObjectSecurity> objects;
  std::unique_ptr<PinnedObjects> pins;
};

class SecurityQuery {
 public:
  virtual ~SecurityQuery() = default;
  // Opens the plain file at an absolute local path and then, from its final path, every
  // folder above it; keeps them from being written, renamed or deleted while the result
  // lives, and reads the owner and access list of each.
  virtual Result<PinnedFile> pin_file(const std::string& path) = 0;
};

SecurityQuery& system_security_query();

}  // namespace corvane
