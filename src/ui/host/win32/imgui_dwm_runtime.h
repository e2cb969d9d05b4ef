#pragma once
// Forced into Dear ImGui's Win32 back-end only (cmake/imgui.cmake). Its optional alpha
// compositing calls three dwmapi.dll functions, which would make dwmapi.dll an import;
// it is no KnownDLL, so an import would be searched for beside the program first. The
// calls are routed here instead, to dwmapi.dll loaded from System32 when first needed
// (the program never turns alpha compositing on).

#include <windows.h>
#include <dwmapi.h>

namespace corvane_imgui_dwm {

inline FARPROC entry(const char* name) {
  static HMODULE const library =
      LoadLibraryExW(L"dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return library ? GetProcAddress(library, name) : nullptr;
}

template <class Fn, class... Args>
HRESULT call(const char* name, Args... args) {
  const auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(entry(name)));
  return fn ? fn(args...) : E_NOTIMPL;
}

}  // namespace corvane_imgui_dwm

inline HRESULT corvane_DwmIsCompositionEnabled(BOOL* enabled) {
  return corvane_imgui_dwm::call<HRESULT(WINAPI*)(BOOL*)>("DwmIsCompositionEnabled", enabled);
}
inline HRESULT corvane_DwmGetColorizationColor(DWORD* color, BOOL* opaque) {
  return corvane_imgui_dwm::call<HRESULT(WINAPI*)(DWORD*, BOOL*)>("DwmGetColorizationColor", color,
                                                                  opaque);
}
inline HRESULT corvane_DwmEnableBlurBehindWindow(HWND window, const DWM_BLURBEHIND* blur) {
  return corvane_imgui_dwm::call<HRESULT(WINAPI*)(HWND, const DWM_BLURBEHIND*)>(
      "DwmEnableBlurBehindWindow", window, blur);
}

#define DwmIsCompositionEnabled corvane_DwmIsCompositionEnabled
#define DwmGetColorizationColor corvane_DwmGetColorizationColor
#define DwmEnableBlurBehindWindow corvane_DwmEnableBlurBehindWindow
