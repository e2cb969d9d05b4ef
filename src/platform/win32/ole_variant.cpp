/*
 * Allocates BSTRs from UTF-8 and fills VARIANTs for OLE automation calls.
 */
#include "platform/win32/ole_variant.h"

#include "core/wide_string.h"

namespace corvane::win32 {

BSTR bstr_of(std::string_view utf8) {
  const WideBuffer wide = to_wide(utf8);
  // The length leaves out the wide buffer's terminating NUL, which SysAllocStringLen adds itself.
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(wide.data()),
                           static_cast<UINT>(wide.empty() ? 0 : wide.size() - 1));
}

void set_string(VARIANT* out, std::string_view utf8) {
  out->bstrVal = bstr_of(utf8);
  // A failed allocation leaves the variant VT_EMPTY rather than a VT_BSTR holding null.
  out->vt = out->bstrVal ? VT_BSTR : VT_EMPTY;
}

void set_bool(VARIANT* out, bool value) {
  out->vt = VT_BOOL;
  out->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

void set_int(VARIANT* out, int value) {
  out->vt = VT_I4;
  out->lVal = value;
}

}  // namespace corvane::win32
