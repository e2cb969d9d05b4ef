#pragma once
// What a UI Automation client in a Wine test reads our elements with: a provider's other
// interface, a BSTR as UTF-8, a text or number property, and an element's name as Wine's
// own client side reads it.
// Header-only, for every Wine test program.
#ifdef _WIN32
#include <windows.h>
#include <ole2.h>

#include <optional>
#include <string>

#include "core/wide_string.h"
#include "platform/win32/com_ptr.h"
#include "ui/access/win32/uia_api.h"

namespace corvane::test {

// Wine's client-side node handle (declared by uiautomationcoreapi.h, which C++ cannot
// include).
using UiaNode = void*;

// `from` as its interface `To` (empty when it has none).
template <typename To, typename From>
win32::ComPtr<To> query(From* from) {
  win32::ComPtr<To> out;
  if (from) from->QueryInterface(__uuidof(To), out.out());
  return out;
}

inline std::string bstr_text(BSTR b) {
  return b ? from_wide(reinterpret_cast<const char16_t*>(b), SysStringLen(b)) : std::string();
}

// A text property of the element (empty when it has none).
inline std::string string_property(IRawElementProviderSimple* e, PROPERTYID id) {
  VARIANT v;
  VariantInit(&v);
  std::string out;
  if (e && SUCCEEDED(e->GetPropertyValue(id, &v)) && v.vt == VT_BSTR) out = bstr_text(v.bstrVal);
  VariantClear(&v);
  return out;
}

// A number property of the element, or `absent` when it has none.
inline int int_property(IRawElementProviderSimple* e, PROPERTYID id, int absent = -1) {
  VARIANT v;
  VariantInit(&v);
  int out = absent;
  if (e && SUCCEEDED(e->GetPropertyValue(id, &v)) && v.vt == VT_I4) out = v.lVal;
  VariantClear(&v);
  return out;
}

// Wine's client side: a node made from one of our providers and its properties read
// through UI Automation, resolved from uiautomationcore.dll at run time (there is no
// import library). Empty where Wine lacks one of them.
struct WineNodeApi {
  HRESULT(WINAPI* from_provider)(IRawElementProviderSimple*, UiaNode*) = nullptr;
  HRESULT(WINAPI* get_property)(UiaNode, PROPERTYID, VARIANT*) = nullptr;
  BOOL(WINAPI* release)(UiaNode) = nullptr;

  static std::optional<WineNodeApi> load() {
    HMODULE uia = GetModuleHandleW(L"uiautomationcore.dll");
    if (!uia) return std::nullopt;
    WineNodeApi api;
    api.from_provider = reinterpret_cast<decltype(api.from_provider)>(
        reinterpret_cast<void*>(GetProcAddress(uia, "UiaNodeFromProvider")));
    api.get_property = reinterpret_cast<decltype(api.get_property)>(
        reinterpret_cast<void*>(GetProcAddress(uia, "UiaGetPropertyValue")));
    api.release = reinterpret_cast<decltype(api.release)>(
        reinterpret_cast<void*>(GetProcAddress(uia, "UiaNodeRelease")));
    if (!api.from_provider || !api.get_property || !api.release) return std::nullopt;
    return api;
  }
};

// The element's name as Wine's client side reads it, through a node of its own (empty
// where Wine cannot).
inline std::string wine_name(IRawElementProviderSimple* element) {
  const std::optional<WineNodeApi> api = WineNodeApi::load();
  if (!api || !element) return {};
  UiaNode node = nullptr;
  if (FAILED(api->from_provider(element, &node)) || !node) return {};
  VARIANT v;
  VariantInit(&v);
  std::string name;
  if (SUCCEEDED(api->get_property(node, UIA_NamePropertyId, &v)) && v.vt == VT_BSTR)
    name = bstr_text(v.bstrVal);
  VariantClear(&v);
  api->release(node);
  return name;
}

}  // namespace corvane::test
#endif
