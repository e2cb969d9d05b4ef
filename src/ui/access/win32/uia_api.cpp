#include "ui/access/win32/uia_api.h"

namespace corvane::win32 {
namespace {

template <typename Fn>
Fn lookup(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// One reference to the type library uiautomationcore.dll carries, as the marshalling
// finds it (registered), held for the process's life. Wine hands its UI Automation nodes
// to clients through interfaces marshalled from that library, loading it from a cache and
// releasing it on every call. When the last reference goes, the library is freed before it
// leaves the cache, and a client thread taking it from the cache at that moment works on
// freed memory: with a few clients walking at once, the heap is corrupted and every thread
// of the process stops. Held, its count never reaches zero. Elsewhere it only costs a
// little memory. None when the library carries no type library.
ITypeLib* hold_type_library(HMODULE module) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  ITypeLib* carried = nullptr;
  if (FAILED(LoadTypeLibEx(path, REGKIND_NONE, &carried)) || !carried) return nullptr;
  TLIBATTR* attributes = nullptr;
  ITypeLib* registered = nullptr;
  if (SUCCEEDED(carried->GetLibAttr(&attributes)) && attributes) {
    LoadRegTypeLib(attributes->guid, attributes->wMajorVerNum, attributes->wMinorVerNum,
                   attributes->lcid, &registered);
    carried->ReleaseTLibAttr(attributes);
  }
  if (!registered) return carried;
  carried->Release();
  return registered;
}

UiaApi load_api() {
  UiaApi api;
  HMODULE module = LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!module) return api;
  api.marshalling_types = hold_type_library(module);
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
