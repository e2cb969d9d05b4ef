#include "ui/access/win32/uia_api.h"

namespace corvane::win32 {
namespace {

template <typename Fn>
Fn lookup(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

UiaApi load_api() {
  UiaApi api;
  HMODULE module = LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!module) return api;
  api.return_raw_element_provider =
      lookup<UiaApi::ReturnRawElementProvider>(module, "UiaReturnRawElementProvider");
  api.host_provider_from_hwnd =
      lookup<UiaApi::HostProviderFromHwnd>(module, "UiaHostProviderFromHwnd");
  api.raise_automation_event =
      lookup<UiaApi::RaiseAutomationEvent>(module, "UiaRaiseAutomationEvent");
  api.raise_property_changed_event =
      lookup<UiaApi::RaisePropertyChangedEvent>(module, "UiaRaiseAutomationPropertyChangedEvent");
  api.raise_structure_changed_event =
      lookup<UiaApi::RaiseStructureChangedEvent>(module, "UiaRaiseStructureChangedEvent");
  api.clients_are_listening = lookup<UiaApi::ClientsAreListening>(module, "UiaClientsAreListening");
  return api;
}

}  // namespace

const UiaApi* UiaApi::load() {
  // Loaded once, on first use; the function-local static is initialised thread-safely.
  static const UiaApi api = load_api();
  if (!api.return_raw_element_provider || !api.host_provider_from_hwnd) return nullptr;
  return &api;
}

}  // namespace corvane::win32
