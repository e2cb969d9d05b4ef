#include "ui/host/win32/uia_bridge.h"

#include <oleauto.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/win32/com_ptr.h"
#include "platform/win32/ole_variant.h"
#include "ui/host/win32/native_window.h"

namespace corvane::win32 {
namespace {

// The property an event reports, and its value in one frame's node.
PROPERTYID property_of(AccessEvent::Kind kind) {
  switch (kind) {
    case AccessEvent::Kind::NameChanged: return UIA_NamePropertyId;
    case AccessEvent::Kind::ValueChanged: return UIA_ValueValuePropertyId;
    case AccessEvent::Kind::RangeValueChanged: return UIA_RangeValueValuePropertyId;
    case AccessEvent::Kind::ToggleChanged: return UIA_ToggleToggleStatePropertyId;
    case AccessEvent::Kind::SelectionChanged: return UIA_SelectionItemIsSelectedPropertyId;
    default: return 0;
  }
}

void value_of(AccessEvent::Kind kind, const AccessNode* node, VARIANT* out) {
  if (!node) return;
  switch (kind) {
    case AccessEvent::Kind::NameChanged: set_string(out, node->label); break;
    case AccessEvent::Kind::ValueChanged: set_string(out, node->value); break;
    case AccessEvent::Kind::RangeValueChanged:
      out->vt = VT_R8;
      out->dblVal = node->numeric_value.value_or(0.0);
      break;
    case AccessEvent::Kind::ToggleChanged:
      set_int(out, node->selected.value_or(false) ? 1 : 0);
      break;
    case AccessEvent::Kind::SelectionChanged: set_bool(out, node->selected.value_or(false)); break;
    default: break;
  }
}
void raise(const std::shared_ptr<UiaWindowLink>& link, const AccessEvent& event,
           const AccessSnapshot& before, const AccessSnapshot& now) {
  const UiaApi& api = *link->api;
  ComPtr<IRawElementProviderSimple> element(make_uia_element(link, event.id));
  switch (event.kind) {
    case AccessEvent::Kind::FocusChanged:
      if (api.raise_automation_event)
        api.raise_automation_event(element.get(), uia_event::kFocusChanged);
      return;
    case AccessEvent::Kind::LiveRegionChanged:
      if (api.raise_automation_event)
        api.raise_automation_event(element.get(), uia_event::kLiveRegionChanged);
      return;
    case AccessEvent::Kind::StructureChanged:
      if (api.raise_structure_changed_event) {
        api.raise_structure_changed_event(element.get(), UiaStructureChange_ChildrenInvalidated,
                                          nullptr, 0);
      }
      return;
    default: break;
  }
  if (!api.raise_property_changed_event) return;
  UniqueVariant old_value;
  UniqueVariant new_value;
  value_of(event.kind, before.find(event.id), old_value.get());
  value_of(event.kind, now.find(event.id), new_value.get());
  api.raise_property_changed_event(element.get(), property_of(event.kind), old_value.value(),
                                   new_value.value());
  if (event.kind == AccessEvent::Kind::SelectionChanged && api.raise_automation_event) {
    const AccessNode* node = now.find(event.id);
    if (node && node->selected.value_or(false)) {
      api.raise_automation_event(element.get(), uia_event::kElementSelected);
    }
  }
}

// On the event thread: the changes of one step, raised while the window is there and a
// client has asked for its provider and listens.
void raise_all(const std::shared_ptr<UiaWindowLink>& link, const std::vector<AccessEvent>& events,
               const AccessSnapshot& before, const AccessSnapshot& now) {
  if (!link->connected || !link->served) return;
  link->hub->before_events();
  if (!link->connected) return;
  if (link->api->clients_are_listening && !link->api->clients_are_listening()) return;
  for (const AccessEvent& event : events) {
    if (!link->connected) return;
    raise(link, event, before, now);
  }
}

}  // namespace

std::unique_ptr<UiaBridge> UiaBridge::create(HWND hwnd, std::shared_ptr<AccessHub> hub) {
  const UiaApi* api = UiaApi::load();
  if (!api || !hwnd || !hub) return nullptr;
  return std::unique_ptr<UiaBridge>(new UiaBridge(api, hwnd, std::move(hub)));
}

UiaBridge::UiaBridge(const UiaApi* api, HWND hwnd, std::shared_ptr<AccessHub> hub)
    : link_(std::make_shared<UiaWindowLink>()),
      // The event thread keeps the link (not the bridge) alive: it may outlive the bridge.
      events_([link = link_](const std::vector<AccessEvent>& events, const AccessSnapshot& before,
                             const AccessSnapshot& now) { raise_all(link, events, before, now); }) {
  link_->api = api;
  link_->hwnd = hwnd;
  link_->hub = std::move(hub);
  // A client's request wakes the window, which applies it in the frame it then draws.
  link_->hub->set_wake([hwnd] { PostMessageW(hwnd, kRepaintMessage, 0, 0); });
  link_->hub->set_bridge_name(std::string(kName));
}

UiaBridge::~UiaBridge() {
  // Elements that clients still hold answer "not available" from now on, and the event
  // thread raises nothing more (a raise under way is not waited for).
  link_->connected = false;
  link_->hub->set_wake({});
  link_->hub->set_bridge_name(std::nullopt);
  // Tells UI Automation to let go of the window's providers.
  if (link_->served) link_->api->return_raw_element_provider(link_->hwnd, 0, 0, nullptr);
}

std::optional<LRESULT> UiaBridge::on_get_object(WPARAM w, LPARAM l) {
  if (static_cast<LONG>(l) != kUiaRootObjectId) return std::nullopt;
  link_->served = true;
  ComPtr<IRawElementProviderSimple> root(make_uia_element(link_, 0));
  return link_->api->return_raw_element_provider(link_->hwnd, w, l, root.get());
}

void UiaBridge::after_frame() {
  std::shared_ptr<const AccessSnapshot> now = link_->hub->latest();
  if (!now || now == seen_) return;
  seen_ = now;
  // Nobody asked for the tree yet: no event is worth the work.
  if (link_->served) events_.offer(std::move(now));
}

}  // namespace corvane::win32
