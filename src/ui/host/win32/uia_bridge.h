#pragma once
// The window's UI Automation bridge: it answers WM_GETOBJECT with the provider of the
// window's accessibility tree, raises events for what changed between two frames (only
// while a client listens), and names itself to the frames while it is in place.
// Created and used on the window's thread; its elements serve clients on theirs, and the
// events are raised on a thread of their own (AccessEventPump): raising one may wait on a
// client, and no client, slow, stuck or gone, may hold up the window's frames, its keys
// or its closing.

#include "ui/access/win32/uia_api.h"

#include <memory>
#include <optional>

#include "ui/access/access_event_pump.h"
#include "ui/access/access_events.h"
#include "ui/access/access_hub.h"
#include "ui/access/win32/uia_element.h"

namespace corvane::win32 {

class UiaBridge {
 public:
  static constexpr const char* kName = "UI Automation";

  // None when uiautomationcore.dll (or its provider functions) is missing: the window
  // then runs without the bridge.
  static std::unique_ptr<UiaBridge> create(HWND hwnd, std::shared_ptr<AccessHub> hub);
  ~UiaBridge();
  UiaBridge(const UiaBridge&) = delete;
  UiaBridge& operator=(const UiaBridge&) = delete;

  // WM_GETOBJECT: the root provider for UI Automation's request; none for other objects
  // (the default window procedure answers those).
  std::optional<LRESULT> on_get_object(WPARAM w, LPARAM l);

  // After every frame: hands the frame's tree to the event thread; returns at once.
  void after_frame();

 private:
  UiaBridge(const UiaApi* api, HWND hwnd, std::shared_ptr<AccessHub> hub);

  std::shared_ptr<UiaWindowLink> link_;
  std::shared_ptr<const AccessSnapshot> seen_;
  AccessEventPump events_;
};

}  // namespace corvane::win32
