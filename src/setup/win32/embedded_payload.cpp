#include "setup/win32/embedded_payload.h"

#include <windows.h>

namespace corvane::setup {

std::string_view embedded_payload() {
  HRSRC resource = FindResourceW(nullptr, L"CORVANE_PAYLOAD", MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  if (!resource) return {};
  HGLOBAL loaded = LoadResource(nullptr, resource);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return {};
  // Resources stay mapped for the life of the module; nothing is freed.
  return {static_cast<const char*>(data), SizeofResource(nullptr, resource)};
}

}  // namespace corvane::setup
