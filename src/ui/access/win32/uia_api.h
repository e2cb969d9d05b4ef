#pragma once
// UI Automation as the window's bridge uses it. MinGW's headers declare the provider
// interfaces for fragments but not the control-pattern interfaces, a few identifiers and
// enumerations; its uiautomationcoreapi.h does not compile as C++ (a parameter is named
// "new"), and there is no import library: what is missing is declared here from the
// published definitions, and the functions of uiautomationcore.dll are looked up at run
// time (UiaApi::load), so a system without it still runs the window.

#include <windows.h>
#include <ole2.h>
#include <uiautomationcore.h>
#include <uiautomationclient.h>

namespace corvane::win32 {

// WM_GETOBJECT's object id for UI Automation, the runtime-id marker "append to the
// host's id", and the provider error codes.
inline constexpr LONG kUiaRootObjectId = -25;
inline constexpr int kUiaAppendRuntimeId = 3;
inline constexpr HRESULT kUiaElementNotEnabled = static_cast<HRESULT>(0x80040200);
inline constexpr HRESULT kUiaElementNotAvailable = static_cast<HRESULT>(0x80040201);
inline constexpr HRESULT kUiaTimeout = static_cast<HRESULT>(0x80131505);
inline constexpr HRESULT kUiaInvalidOperation = static_cast<HRESULT>(0x80131509);

namespace uia_event {
inline constexpr EVENTID kStructureChanged = 20002;
inline constexpr EVENTID kFocusChanged = 20005;
inline constexpr EVENTID kElementSelected = 20012;
inline constexpr EVENTID kLiveRegionChanged = 20024;
}  // namespace uia_event

enum UiaToggleState {
  UiaToggleState_Off = 0,
  UiaToggleState_On = 1,
  UiaToggleState_Indeterminate = 2
};
enum UiaStructureChangeType { UiaStructureChange_ChildrenInvalidated = 1 };

// The control-pattern interfaces (UIAutomationCore.idl).
struct IUiaInvokeProvider : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke() = 0;
};

struct IUiaToggleProvider : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Toggle() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ToggleState(int* state) = 0;
};

struct IUiaRangeValueProvider : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetValue(double value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Value(double* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* read_only) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Maximum(double* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Minimum(double* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_LargeChange(double* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_SmallChange(double* value) = 0;
};

struct IUiaValueProvider : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Value(BSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* read_only) = 0;
};

struct IUiaSelectionItemProvider : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Select() = 0;
  virtual HRESULT STDMETHODCALLTYPE AddToSelection() = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveFromSelection() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL* selected) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  get_SelectionContainer(IRawElementProviderSimple** container) = 0;
};

// The functions of uiautomationcore.dll the bridge calls. The library stays loaded for the
// process's life (providers handed to clients may call back at any time).
struct UiaApi {
  using ReturnRawElementProvider = LRESULT(WINAPI*)(HWND, WPARAM, LPARAM,
                                                    IRawElementProviderSimple*);
  using HostProviderFromHwnd = HRESULT(WINAPI*)(HWND, IRawElementProviderSimple**);
  using RaiseAutomationEvent = HRESULT(WINAPI*)(IRawElementProviderSimple*, EVENTID);
  using RaisePropertyChangedEvent = HRESULT(WINAPI*)(IRawElementProviderSimple*, PROPERTYID,
                                                     VARIANT, VARIANT);
  using RaiseStructureChangedEvent = HRESULT(WINAPI*)(IRawElementProviderSimple*, int, int*, int);
  using ClientsAreListening = BOOL(WINAPI*)();

  ReturnRawElementProvider return_raw_element_provider = nullptr;  // required
  HostProviderFromHwnd host_provider_from_hwnd = nullptr;          // required
  RaiseAutomationEvent raise_automation_event = nullptr;
  RaisePropertyChangedEvent raise_property_changed_event = nullptr;
  RaiseStructureChangedEvent raise_structure_changed_event = nullptr;
  ClientsAreListening clients_are_listening = nullptr;
  // The type library the library carries, kept loaded with it (see uia_api.cpp).
  ITypeLib* marshalling_types = nullptr;

  // None when the library or one of the two required functions is missing.
  static const UiaApi* load();
};

}  // namespace corvane::win32

// Their interface ids, for __uuidof and QueryInterface.
__CRT_UUID_DECL(corvane::win32::IUiaInvokeProvider, 0x54fcb24b, 0xe18e, 0x47a2, 0xb4, 0xd3, 0xec,
                0xcb, 0xe7, 0x75, 0x99, 0xa2)
__CRT_UUID_DECL(corvane::win32::IUiaToggleProvider, 0x56d00bd0, 0xc4f4, 0x433c, 0xa8, 0x36, 0x1a,
                0x52, 0xa5, 0x7e, 0x08, 0x92)
__CRT_UUID_DECL(corvane::win32::IUiaRangeValueProvider, 0x36dc7aef, 0x33e6, 0x4691, 0xaf, 0xe1,
                0x2b, 0xe7, 0x27, 0x4b, 0x3d, 0x33)
__CRT_UUID_DECL(corvane::win32::IUiaValueProvider, 0xc7935180, 0x6fb3, 0x4201, 0xb1, 0x74, 0x7d,
                0xf7, 0x3a, 0xdb, 0xf6, 0x4a)
__CRT_UUID_DECL(corvane::win32::IUiaSelectionItemProvider, 0x2acad808, 0xb2d4, 0x452d, 0xa4, 0x07,
                0x91, 0xff, 0x1a, 0xd1, 0x67, 0xb2)
