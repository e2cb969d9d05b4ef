#pragma once
// The security of the program's named kernel objects: generic all for Administrators
// and Authenticated Users, so that every user's instance can open what another made.
// Freed with LocalFree on every path.

#include <windows.h>
#include <sddl.h>

namespace corvane::win32 {

class SharedObjectSecurity {
 public:
  SharedObjectSecurity() {
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;GA;;;BA)(A;;GA;;;AU)", 1,
                                                              &descriptor_, nullptr)) {
      descriptor_ = nullptr;
    }
    attributes_.nLength = sizeof(SECURITY_ATTRIBUTES);
    attributes_.lpSecurityDescriptor = descriptor_;
    attributes_.bInheritHandle = FALSE;
  }
  ~SharedObjectSecurity() {
    if (descriptor_) LocalFree(descriptor_);
  }
  SharedObjectSecurity(const SharedObjectSecurity&) = delete;
  SharedObjectSecurity& operator=(const SharedObjectSecurity&) = delete;

  // None when the conversion failed: the objects then get default security.
  SECURITY_ATTRIBUTES* attributes() { return descriptor_ ? &attributes_ : nullptr; }

 private:
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
  SECURITY_ATTRIBUTES attributes_{};
};

}  // namespace corvane::win32
