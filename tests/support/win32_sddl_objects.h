#pragma once
// Named kernel objects made with the security descriptor an SDDL string gives, as another
// program or user might make them first. Header-only, for the Wine test programs.
#ifdef _WIN32
#include <windows.h>
#include <sddl.h>

#include <string>

#include "platform/win32/unique_handle.h"

namespace corvane::test {

// The security attributes of an SDDL string, for as long as this lives; `get()` is null
// when the string does not parse.
class SddlAttributes {
 public:
  explicit SddlAttributes(const std::wstring& sddl) {
    if (ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                             &descriptor_, nullptr)) {
      attributes_ = SECURITY_ATTRIBUTES{sizeof attributes_, descriptor_, FALSE};
    }
  }
  ~SddlAttributes() {
    if (descriptor_) LocalFree(descriptor_);
  }
  SddlAttributes(const SddlAttributes&) = delete;
  SddlAttributes& operator=(const SddlAttributes&) = delete;

  SECURITY_ATTRIBUTES* get() { return descriptor_ ? &attributes_ : nullptr; }

 private:
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
  SECURITY_ATTRIBUTES attributes_{};
};

// An auto-reset event; empty when the SDDL string does not parse or the event cannot be
// made.
inline win32::UniqueHandle event_with(const std::wstring& sddl, const std::wstring& name) {
  SddlAttributes attributes(sddl);
  if (!attributes.get()) return {};
  return win32::UniqueHandle(CreateEventW(attributes.get(), FALSE, FALSE, name.c_str()));
}

}  // namespace corvane::test
#endif
