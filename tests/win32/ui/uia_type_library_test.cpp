// The type library uiautomationcore.dll carries stays loaded for the process's life once
// the window's bridge has loaded UI Automation. Wine answers clients in other processes
// through interfaces marshalled from that library and releases it after every call; when
// its count reaches zero while another client's call takes it from Wine's cache, freed
// memory is used, the heap is corrupted, and every thread of the program stops. (Several
// clients walking the real window at once: the e2e_uia_walkers run.)

#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include "ui/access/win32/uia_api.h"

namespace corvane {
namespace {

TEST(UiaTypeLibrary, StaysLoadedWithUiAutomationWhateverItsOtherUsersRelease) {
  const win32::UiaApi* api = win32::UiaApi::load();
  ASSERT_NE(api, nullptr);
  ASSERT_NE(api->marshalling_types, nullptr) << "uiautomationcore.dll carries a type library";

  // The library as the marshalling loads it: by its registration.
  TLIBATTR* attributes = nullptr;
  ASSERT_EQ(api->marshalling_types->GetLibAttr(&attributes), S_OK);
  ITypeLib* registered = nullptr;
  const HRESULT loaded = LoadRegTypeLib(attributes->guid, attributes->wMajorVerNum,
                                        attributes->wMinorVerNum, attributes->lcid, &registered);
  api->marshalling_types->ReleaseTLibAttr(attributes);
  ASSERT_EQ(loaded, S_OK);

  // The same cached library, and once this test's own reference goes, one is still held.
  EXPECT_EQ(registered, api->marshalling_types);
  const ULONG with_ours = registered->AddRef();
  registered->Release();
  const ULONG left = registered->Release();
  EXPECT_EQ(with_ours - 2, left);
  EXPECT_GE(left, 1u);
}

}  // namespace
}  // namespace corvane
