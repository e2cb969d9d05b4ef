#pragma once
// What a UI Automation client in a Wine test reads our elements with: a provider's other
// interface, a BSTR as UTF-8, and an element's name as Wine's own client side reads it.
// Header-only, for every Wine test program.
#ifdef _WIN32
#include <windows.h>
#include <ole2.h>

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

// The element's name as Wine's client side reads it, through a node of its own (empty
// where Wine cannot).
inline std::string wine_name(IRawElementProviderSimple* element) {
  HMODULE uia = GetModuleHandleW(L"uiautomationcore.dll");
  if (!uia || !element) return {};
  using NodeFromProvider = HRESULT(WINAPI*)(IRawElementProviderSimple*, UiaNode*);
  using GetPropertyValue = HRESULT(WINAPI*)(UiaNode, PROPERTYID, VARIANT*);
  using NodeRelease = BOOL(WINAPI*)(UiaNode);
  const auto find = [&](const char* symbol) {
    return reinterpret_cast<void*>(GetProcAddress(uia, symbol));
  };
  auto from_provider = reinterpret_cast<NodeFromProvider>(find("UiaNodeFromProvider"));
  auto get_property = reinterpret_cast<GetPropertyValue>(find("UiaGetPropertyValue"));
  auto release = reinterpret_cast<NodeRelease>(find("UiaNodeRelease"));
  if (!from_provider || !get_property || !release) return {};
  UiaNode node = nullptr;
  if (FAILED(from_provider(element, &node)) || !node) return {};
  VARIANT v;
  VariantInit(&v);
  std::string name;
  if (SUCCEEDED(get_property(node, UIA_NamePropertyId, &v)) && v.vt == VT_BSTR)
    name = bstr_text(v.bstrVal);
  VariantClear(&v);
  release(node);
  return name;
}

}  // namespace corvane::test
#endif
