#pragma once
// The UI Automation provider of the window: one COM object per element a client asks
// for, over the latest published accessibility snapshot. Element 0 is the fragment root
// (the window itself, hosted on its HWND); every other element is the node of that id.
// Clients call in on their own threads: an element only reads the hub's immutable
// snapshot and posts requests, which the window applies in its next frame. An element
// whose node is gone answers "element not available".

#include "ui/access/win32/uia_api.h"

#include <atomic>
#include <memory>

#include "ui/access/access_hub.h"

namespace corvane::win32 {

// What every element of one window shares; `connected` turns false when the window goes,
// `served` turns true once a client asked for the window's provider.
struct UiaWindowLink {
  const UiaApi* api = nullptr;
  HWND hwnd = nullptr;
  std::shared_ptr<AccessHub> hub;
  std::atomic<bool> connected{true};
  std::atomic<bool> served{false};
};

// A new element with one reference (the caller owns it). `id` 0 makes the root.
IRawElementProviderSimple* make_uia_element(std::shared_ptr<UiaWindowLink> link, AccessId id);

// UI Automation's runtime id of a node: the "append" marker and the id's two halves.
SAFEARRAY* uia_runtime_id(AccessId id);

}  // namespace corvane::win32
